// Runs the real korvalen binary in a directory, the way a batch file would:
// no arguments unless a test gives some, no standard input, stdout captured (a pipe, so the final
// screen comes out as plain text). Also a scratch directory per test.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct ProgramResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

// `environment` entries ("NAME=value") are added to a clean environment
// holding only PATH and LANG=C.UTF-8.
ProgramResult runProgram(const std::string& binary, const std::filesystem::path& directory,
                         const std::vector<std::string>& environment = {});
// The same with `arguments` after the program's name.
ProgramResult runProgramWithArguments(const std::string& binary,
                                      const std::vector<std::string>& arguments,
                                      const std::filesystem::path& directory,
                                      const std::vector<std::string>& environment = {});

// The path of the korvalen binary under test.
const char* korvalenBinary();

// The korvalen binary under test.
ProgramResult runKorvalenIn(const std::filesystem::path& directory,
                            const std::vector<std::string>& environment = {});

// A fresh empty directory, removed when the object goes.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string readFileBytes(const std::filesystem::path& path);
void writeFileBytes(const std::filesystem::path& path, std::string_view bytes);
