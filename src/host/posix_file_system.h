// PosixFileSystem is FileSystem on this host's files. Each DOS name is turned
// into a host path when a file is opened or created (see resolveHostPath);
// errno is turned into the program's error numbers in error_number.cpp only.
// A replacement is a hidden temporary file in the target's directory, with
// the target's permissions and (where allowed) owner, renamed over the
// target on commit and removed when dropped. A target that is a symbolic
// link is replaced where it points.
#pragma once

#include <string>
#include <utility>

#include "host/dos_name.h"
#include "host/file_system.h"

class PosixFileSystem : public FileSystem {
 public:
  // `drives` maps DOS drive letters to host directories; without it no
  // drive is mapped and names with a drive are not found.
  explicit PosixFileSystem(DriveLookup drives = {}) : drives_(std::move(drives)) {}

  int openForReading(std::string_view name, std::unique_ptr<InputFile>* file) override;
  int checkWritable(std::string_view name) override;
  int createReplacement(std::string_view name, std::unique_ptr<OutputFile>* file) override;

 private:
  // The host path for a DOS name (see dos_name.h); 0 or an error number.
  int resolveHostPath(std::string_view name, std::string* path) const;
  // The same for a file to be written, with a symbolic link followed.
  int resolveScreenPath(std::string_view name, std::string* path) const;

  DriveLookup drives_;
};
