// Runs the real korvalen binary in a directory, the way a batch file would:
// no arguments unless a test gives some, no standard input, stdout captured
// (a pipe, so the final screen comes out as plain text); on POSIX hosts also
// as another user. Also a scratch directory per test.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/types.h>
#endif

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

#ifdef _WIN32
// Starts `binary` as runProgramWithArguments does (this process's
// environment without what the run reads, then `environment`; standard
// input on NUL), but with standard output and error on `output`, a handle
// the child inherits, and a console window of its own when `withWindow`.
// The process handle for the caller to wait on and close, or nullptr when it
// did not start.
void* startProgram(const std::string& binary, const std::vector<std::string>& arguments,
                   const std::filesystem::path& directory,
                   const std::vector<std::string>& environment, void* output, bool withWindow);

// As runProgramWithArguments for a command line given whole, as Task
// Scheduler hands one over (its first word the program, nothing quoted for
// it): for cmd /c lines, which cmd parses in its own way.
ProgramResult runCommandLine(const std::wstring& line, const std::filesystem::path& directory,
                             const std::vector<std::string>& environment = {});

// This program's own path, at any length.
std::wstring thisProgramPath();
#else
// The same with `prepareInChild` run first in the child that becomes the
// binary (a limit of that run's own, say); where it fails, the binary does
// not run and the exit code is 125.
ProgramResult runProgramPrepared(const std::string& binary,
                                 const std::vector<std::string>& arguments,
                                 const std::filesystem::path& directory,
                                 const std::vector<std::string>& environment,
                                 const std::function<bool()>& prepareInChild);
// The same as user `uid` with group `gid` alone, from a child of this
// process, which keeps its own ids: the child takes them for good
// (root drops every other group; anyone else keeps its own, and can take
// only its own ids), runs `prepareInChild` (a capability or a limit of that
// run's own), then the binary. Where the ids or the preparation fail, the
// binary does not run and the exit code is 125.
ProgramResult runProgramAs(uid_t uid, gid_t gid, const std::string& binary,
                           const std::filesystem::path& directory,
                           const std::vector<std::string>& environment = {},
                           const std::function<bool()>& prepareInChild = {});
#endif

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
