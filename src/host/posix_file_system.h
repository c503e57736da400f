// PosixFileSystem is FileSystem on this host's files. Each DOS name is found
// through a NameResolver (name_resolver.h): component by component from a
// directory handle, links followed only when the effective user or root
// owns them. Everything after works relative to the handle on the file's
// directory, so a directory swapped for a link during the run cannot
// redirect an open, a check, a replacement or its removal. errno is turned
// into the program's error numbers in error_number.cpp only.
//
// Only regular files are opened: a name is first opened as a bare handle
// (O_PATH) and checked, then reopened through that handle, so a device or a
// FIFO under a BBS file's or a screen's name is refused without ever being
// opened; nothing is opened as a controlling terminal.
//
// A replacement is an unnamed file in the target's directory (O_TMPFILE)
// that gets a hidden name ('.korvalen-XXXXXX') only just before it is
// renamed over the target on commit; where the file system cannot make one,
// it is a file of that hidden name from the start. It has the permission
// bits (never set-id or sticky) and, where allowed, the owner of the screen
// the walk found and checked. A named replacement is registered
// for removal by an interrupt (interrupts.h) in the same step that creates
// it, and removed when dropped. A target that is an allowed link is replaced
// where it points, in the directory it points into. The start-up check
// removes hidden replacements older than an hour that an ended run left in
// the screen's directory; younger ones may be another run's, going on now.
//
// Where the screen's directory takes no new file (permission denied, or a
// read-only file system) but the screen exists and opens for writing, the
// screen is rewritten in place instead: opened as the start-up check opens
// it (the regular file the walk found, never created), emptied only by the
// write that brings the whole new screen, and flushed to disk on commit.
// The start-up check accepts that set-up. A failure while writing then
// leaves the screen holding the bytes written so far; every other case
// keeps the replacement.
#pragma once

#include "host/dos_name.h"
#include "host/file_system.h"
#include "host/name_resolver.h"

class PosixFileSystem : public FileSystem {
 public:
  // `drives` maps DOS drive letters to host directories; without it no
  // drive is mapped and names with a drive are not found. The current
  // directory is taken as the start directory now.
  explicit PosixFileSystem(DriveLookup drives = {}) : names_(std::move(drives)) {}

  int openForReading(std::string_view name, std::unique_ptr<InputFile>* file) override;
  int checkWritable(std::string_view name) override;
  int createReplacement(std::string_view name, std::unique_ptr<OutputFile>* file) override;

 private:
  NameResolver names_;
};
