// The program's files on this host: FileSystem (files/file_system.h) on the
// real files, with DOS names found from the drives a DriveLookup gives. The
// run takes it from makeHostFileSystem and knows nothing of which host it
// is. Every host gives the same:
//
// - A DOS name (files/dos_name.h) is walked one component at a time: a name
//   on a drive starts from the drive's directory (KORVALEN_DRIVE_X), any
//   other name from the directory the program was started in or, when
//   rooted ('\SF\TEXT\'), from the current drive's root. The current drive
//   is the mapped drive whose directory holds the start directory (the
//   innermost, if several do); on it, '..' never climbs above the drive's
//   directory (path not found, as on DOS). A DOS '..' goes back to the
//   directory the walk came from, as on DOS. A link is followed only where
//   the host has a rule to trust it by; one it does not follow makes the
//   name not found, as if the file were absent.
// - A host path, as the command line gives one, has none of the DOS
//   treatment: no drive, no case-blind match, no floor under '..'.
// - Only regular files are opened: a directory, a device or anything else
//   under a BBS file's or a screen's name is refused with error 5, never
//   opened as what it is.
// - A replacement is a file of its own in the target's directory: hidden
//   (kReplacementPrefix) whenever it has a name, registered for removal by
//   an interrupt (interrupts.h) in the same step that names it, and removed
//   when dropped; on commit it is flushed to disk and takes the target's
//   place, so the old screen stays whole until the new one is.
// - The start-up check removes hidden replacements that ended runs left in
//   the screen's directory once they are older than kStaleReplacementSeconds;
//   younger ones may be another run's, going on now. Where a run may be
//   root's beside other accounts (Linux), it removes only its own account's.
// - The run's own files (file_system.h) are known by the host's identity of
//   a file, which every name of it shares.
// - The host's errors become the program's error numbers in host_errors
//   only.
//
// How each host does it, and what one does beyond that (rewriting a screen
// in place, waiting for a screen another program holds, the rule for a run
// as root), opens that host's files: host_files-linux.cpp and
// name_resolver-linux.cpp, host_files-win32.cpp and name_resolver-win32.cpp.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>

#include "files/dos_name.h"
#include "files/file_system.h"

// Told of every wait for a file that another program holds, so that the
// run can show what it waits for: a wait is never silent.
class HeldFileWaits {
 public:
  virtual ~HeldFileWaits() = default;
  // Before each try while `name` (the name the run gave, a DOS name or a
  // host path) is held, `secondsLeft` (rounded up, at least 1) before the
  // wait gives up.
  virtual void waiting(std::string_view name, int secondsLeft) = 0;
  // After the last try of a wait that waiting() was told of: the file was
  // let go, or the time is up.
  virtual void waitOver() = 0;
};

struct HostFileOptions {
  // How long an operation keeps trying while another program holds its file
  // (error_number::heldByAnotherProgram), and the pause between tries. Only
  // Windows keeps a file from a program that another one has open; POSIX
  // never waits.
  std::chrono::milliseconds heldFileWait{5000};
  std::chrono::milliseconds heldFilePause{100};
  // Told of each wait, when not null; it outlives the file system.
  HeldFileWaits* waits = nullptr;
};

// A hidden replacement's name starts so on every host, and one older than
// this belongs to no run still going on: a run that was killed outright left
// it, and the next one removes it.
inline constexpr std::string_view kReplacementPrefix = ".korvalen-";
inline constexpr std::int64_t kStaleReplacementSeconds = 60 * 60;

// The host's files, DOS drive letters mapped by `drives`. The current
// directory is taken as the start directory now.
std::unique_ptr<FileSystem> makeHostFileSystem(DriveLookup drives, HostFileOptions options = {});
