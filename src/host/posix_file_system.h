// PosixFileSystem is FileSystem on this host's files. Each DOS name is turned
// into a host path when a file is opened or created (see resolveHostPath);
// errno is turned into the program's error numbers in error_number.cpp only.
// A replacement is a hidden temporary file in the target's directory, renamed
// over the target on commit and removed when dropped.
#pragma once

#include <string>

#include "host/file_system.h"

class PosixFileSystem : public FileSystem {
 public:
  int openForReading(std::string_view name, std::unique_ptr<InputFile>* file) override;
  int checkWritable(std::string_view name) override;
  int createReplacement(std::string_view name, std::unique_ptr<OutputFile>* file) override;

 private:
  // The host path for a DOS name.
  std::string resolveHostPath(std::string_view name) const;
};
