// WindowsFileSystem is FileSystem on a Windows host's files, through the
// wide-character API, so folder names outside the ANSI code page work. Host
// paths are UTF-8 text (a DOS name's part is taken as it is) and become
// UTF-16 only at the API. Windows errors are turned into the program's error
// numbers in error_number-win32.cpp only.
//
// - A file is opened for reading with read, write and delete sharing, so the
//   BBS may hold, write or replace it meanwhile; only disk files open: a
//   directory, NUL, CON or another device is refused with error 5, as a file
//   that cannot be opened.
// - A replacement is a hidden temporary file in the target's folder, written,
//   flushed to disk, given plain attributes (the hidden one is not carried
//   over) and then moved over the target (MoveFileExW, replacing and writing
//   through). While another program holds the old screen without delete
//   sharing, the move is retried for a bounded time; after that the commit
//   fails, the old screen stays whole and the temporary is removed.
// - A temporary left behind by a killed run (older than an hour) is removed
//   when the next replacement in that folder is created.
// - Windows matches names without regard to case itself, so no directory is
//   listed to find a name's case.
#pragma once

#include <chrono>
#include <utility>

#include "host/dos_name.h"
#include "host/file_system.h"

struct WindowsFileSystemOptions {
  // How long a commit keeps trying while the old screen is held.
  std::chrono::milliseconds replaceRetryTime{5000};
  std::chrono::milliseconds replaceRetryPause{100};
};

class WindowsFileSystem : public FileSystem {
 public:
  // `drives` maps DOS drive letters to host folders (see windowsDrives).
  explicit WindowsFileSystem(DriveLookup drives, WindowsFileSystemOptions options = {})
      : drives_(std::move(drives)), options_(options) {}

  int openForReading(std::string_view name, std::unique_ptr<InputFile>* file) override;
  int checkWritable(std::string_view name) override;
  int createReplacement(std::string_view name, std::unique_ptr<OutputFile>* file) override;

 private:
  // The host path for a DOS name (see dos_name.h); 0 or an error number.
  int resolveHostPath(std::string_view name, std::string* path) const;

  DriveLookup drives_;
  WindowsFileSystemOptions options_;
};

// Drive X is the folder `mapped` gives for it (KORVALEN_DRIVE_X, for instance
// an emulator's mount folder), else the Windows drive X: itself.
DriveLookup windowsDrives(DriveLookup mapped);
