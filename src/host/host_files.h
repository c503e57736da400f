// The program's files on this host: FileSystem (file_system.h) on the real
// files, with DOS names found by a NameResolver (name_resolver.h) from the
// drives a DriveLookup gives. The run takes it from makeHostFileSystem and
// knows nothing of which host it is; each host's rules follow.
//
// Linux (host_files-linux.cpp):
//
// Each DOS name is found component by component from a directory handle,
// links followed only when the effective user or root owns them; a run as
// root takes nothing that anyone but root can change (name_resolver.h) and
// answers checkRootAlone from the same walk, creating nothing. Everything
// after works relative to the handle on the file's directory, so a directory
// swapped for a link during the run cannot redirect an open, a check, a
// replacement or its removal. errno is turned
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
//
// The run's own files (file_system.h) are known by device and inode, and by
// the directory (device and inode) and entry where the lookup of their name
// met them first (a link there, if one was followed): a host path that ends
// at an entry of that directory equal to that one without regard to case
// would be taken for the file on the next run, and is refused too.
//
// Windows (host_files-win32.cpp), through the wide-character API, so folder
// names outside the ANSI code page work; Windows errors are turned into the
// program's error numbers in error_number-win32.cpp only:
//
// - A file is opened for reading with read, write and delete sharing, so
//   the BBS may hold, write or replace it meanwhile. Only disk files open:
//   a folder, NUL, CON or another device is refused with error 5, and so is
//   an entry that turned into a link or junction after the walk.
// - A replacement is a hidden temporary file ('.korvalen-*.tmp') in the
//   target's folder, registered for removal by an interrupt in the step that
//   makes it, written, flushed to disk, given plain attributes (the hidden
//   one is not carried to the screen) and moved over the target (MoveFileExW,
//   replacing and writing through). While another program holds the old
//   screen without delete sharing, the move is retried for
//   HostFileOptions::heldScreenWait; after that the commit fails with error
//   5, the old screen stays whole and the temporary is removed.
// - The start-up check removes temporaries older than an hour that a killed
//   run (Task Scheduler's "stop the task") left in the screen's folder.
// - A screen is never rewritten in place: a folder that takes no new file
//   fails the start-up check.
// - The run's own files (file_system.h) are known by volume serial number
//   and file index, which every name of a file shares; Windows matches
//   names without regard to case itself, so no name can stand in for one.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>

#include "files/dos_name.h"
#include "files/file_system.h"

struct HostFileOptions {
  // How long a commit keeps trying while another program holds the old
  // screen, and the pause between tries. Only Windows refuses to replace a
  // file that is open; POSIX never waits.
  std::chrono::milliseconds heldScreenWait{5000};
  std::chrono::milliseconds heldScreenPause{100};
};

// A hidden replacement's name starts so on every host, and one older than
// this belongs to no run still going on: a run that was killed outright left
// it, and the next one removes it.
inline constexpr std::string_view kReplacementPrefix = ".korvalen-";
inline constexpr std::int64_t kStaleReplacementSeconds = 60 * 60;

// The host's files, DOS drive letters mapped by `drives`. The current
// directory is taken as the start directory now.
std::unique_ptr<FileSystem> makeHostFileSystem(DriveLookup drives, HostFileOptions options = {});
