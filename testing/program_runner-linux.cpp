/*
 * Forks a child with standard output and error on one pipe, collects what it writes, and turns its
 * wait status into an exit code. The run functions all go through runInChild and differ only in
 * the step they hand it to do in the child before execve. Failures before the fork throw in the
 * caller, while later ones in the child show only as exit code 125 or 127.
 */
#include "testing/program_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

extern char** environ;

namespace {

// Code 125 from a child that could not get ready to run the binary.
constexpr int kNotStarted = 125;

// Runs `binary` in a child, which first runs `inChild` (when given) and
// ends without running the binary where that fails.
ProgramResult runInChild(const std::string& binary, const std::vector<std::string>& arguments,
                         const std::filesystem::path& directory,
                         const std::vector<std::string>& environment,
                         const std::function<bool()>& inChild) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe");
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    ::dup2(pipeFds[1], STDERR_FILENO);
    int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    // The child's output already goes to the pipe here, so what inChild prints lands in the
    // result. The chdir below comes after it and so runs with any ids it took: a directory that
    // user cannot enter gives 127, not 125.
    if (inChild && !inChild()) ::_exit(kNotStarted);
    if (::chdir(directory.c_str()) != 0) ::_exit(127);
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LANG=C.UTF-8"};
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
      if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    // The pointers lead into env's own strings, so env must be complete before this loop: a later
    // push_back could move them.
    for (auto& e : env)
      envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv = {const_cast<char*>(binary.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execve(binary.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  ProgramResult result;
  char buffer[4096];
  ssize_t n;
  // The read ends once no process holds the write end, which is why the parent closed its copy
  // first. Waiting for the child before reading would hang on output larger than the pipe holds.
  while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) {
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by signal 9 gives 128 + 9 = 137, the same as one that exits with 137 itself.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace

ProgramResult runProgramWithArguments(const std::string& binary,
                                      const std::vector<std::string>& arguments,
                                      const std::filesystem::path& directory,
                                      const std::vector<std::string>& environment) {
  return runInChild(binary, arguments, directory, environment, {});
}

ProgramResult runProgramPrepared(const std::string& binary,
                                 const std::vector<std::string>& arguments,
                                 const std::filesystem::path& directory,
                                 const std::vector<std::string>& environment,
                                 const std::function<bool()>& prepareInChild) {
  return runInChild(binary, arguments, directory, environment, prepareInChild);
}

ProgramResult runProgramAs(uid_t uid, gid_t gid, const std::string& binary,
                           const std::filesystem::path& directory,
                           const std::vector<std::string>& environment,
                           const std::function<bool()>& prepareInChild) {
  // The group is set before the user for the same reason. Setting real, effective and saved ids
  // together leaves no old id to return to.
  return runInChild(binary, {}, directory, environment, [&] {
    // Groups first: once the user is no longer root, they cannot be changed.
    if (::geteuid() == 0 && ::setgroups(1, &gid) != 0) return false;
    return ::setresgid(gid, gid, gid) == 0 && ::setresuid(uid, uid, uid) == 0 &&
           (!prepareInChild || prepareInChild());
  });
}

ScratchDirectory::ScratchDirectory() {
  // mkdtemp replaces the six X's in place, so afterwards pattern holds the name of the directory
  // it made.
  std::string pattern = (std::filesystem::temp_directory_path() / "korvalen-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

const char* korvalenBinary() {
  return KORVALEN_BINARY;
}
