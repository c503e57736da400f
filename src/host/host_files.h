// The program's files on this host: FileSystem (file_system.h) on the real
// files, with DOS names found by a NameResolver (name_resolver.h) from the
// drives a DriveLookup gives. The run takes it from makeHostFileSystem and
// knows nothing of which host it is; each host's rules follow.
//
// POSIX (host_files-posix.cpp):
//
// Each DOS name is found component by component from a directory handle,
// links followed only when the effective user or root owns them. Everything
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
// the walk found and checked; as root, a screen another user may have put in
// its directory (name_resolver.h) gives way to the directory's owner and
// group, and is never rewritten in place. A named replacement is registered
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
// Windows (host_files-win32.cpp), through the wide-character API, so folder
// names outside the ANSI code page work; Windows errors are turned into the
// program's error numbers in error_number-win32.cpp only:
//
// - A file is opened for reading with read, write and delete sharing, so
//   the BBS may hold, write or replace it meanwhile; one the BBS holds for
//   itself alone for a moment, or a part of it the BBS has locked, is tried
//   again for HostFileOptions::heldFileWait, then fails with error 32 or 33. A name Windows keeps
//   for a device (NUL, COM5) or a stream is not found before anything is
//   opened (name_resolver.h); only disk files open: a folder or anything
//   else that is no disk file is refused with error 5, and so is an entry
//   that turned into a link or junction after the walk.
// - A replacement is a hidden temporary file ('.korvalen-*.tmp') in the
//   target's folder, registered for removal by an interrupt in the step that
//   makes it, written, flushed to disk, and moved over the target
//   (MoveFileExW, replacing and writing through); it sheds its hidden
//   attribute only for each try at the move, so the screen is a plain file
//   and a temporary left while a try waits is still a hidden one.
// - Another program that has the old screen open, whatever it shares (the
//   BBS showing it, a viewer), keeps it from being replaced. The start-up
//   check asks for what replacing needs, not for write access: the screen
//   opens with delete access and without read sharing (so any reader shows
//   as a sharing violation), and is not read-only. While another program
//   holds it, the check, and the move at commit, are tried again for
//   HostFileOptions::heldFileWait; after that they fail with error 32
//   (sharing violation), the old screen whole and no temporary left. Only
//   holds are waited for (error_number::heldByAnotherProgram): any other
//   refusal fails at once.
// - The start-up check removes temporaries older than an hour that a killed
//   run (Task Scheduler's "stop the task") left in the screen's folder; one
//   dated after now (the clock set back) stays.
// - A screen is never rewritten in place: a folder that takes no new file
//   fails the start-up check.
// - Every path from near MAX_PATH on goes to Windows in its \\?\ form
//   (apiPath, wide_text.h), so a board deeper than 260 characters works on
//   every Windows version; korvalen.exe's manifest asks for long paths too.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>

#include "host/dos_name.h"
#include "host/file_system.h"

struct HostFileOptions {
  // How long an operation keeps trying while another program holds its file
  // (error_number::heldByAnotherProgram), and the pause between tries. Only
  // Windows keeps a file from a program that another one has open; POSIX
  // never waits.
  std::chrono::milliseconds heldFileWait{5000};
  std::chrono::milliseconds heldFilePause{100};
};

// A hidden replacement's name starts so on every host, and one older than
// this belongs to no run still going on: a run that was killed outright left
// it, and the next one removes it.
inline constexpr std::string_view kReplacementPrefix = ".korvalen-";
inline constexpr std::int64_t kStaleReplacementSeconds = 60 * 60;

// The host's files, DOS drive letters mapped by `drives`. The current
// directory is taken as the start directory now.
std::unique_ptr<FileSystem> makeHostFileSystem(DriveLookup drives, HostFileOptions options = {});
