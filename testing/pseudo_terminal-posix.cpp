// POSIX only: pseudo-terminals (posix_openpt).

#include "testing/pseudo_terminal-posix.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

// O_NOCTTY keeps the terminal from becoming this process's own controlling terminal, and O_CLOEXEC
// keeps the window side out of the programs a child executes.
PseudoTerminal::PseudoTerminal(int columns, int rows)
    : window_(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
  // The far side can be opened only once it is granted and unlocked, so both come before its name
  // is taken.
  if (window_ < 0 || ::grantpt(window_) != 0 || ::unlockpt(window_) != 0) {
    throw std::runtime_error("posix_openpt");
  }
  farSide_ = ::ptsname(window_);
  resize(columns, rows);
}

PseudoTerminal::~PseudoTerminal() {
  ::close(window_);
}

pid_t PseudoTerminal::forkOnTerminal() const {
  // The pipe holds the parent back until the child has the far side on its standard descriptors. A
  // child that exits early releases it too: the parent has closed its own write end, so its read
  // meets end of file.
  int held[2];
  if (::pipe(held) != 0) throw std::runtime_error("pipe");
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    ::close(held[0]);
    ::setsid();
    // Opened by a session leader without O_NOCTTY: the controlling terminal.
    int far = ::open(farSide_.c_str(), O_RDWR);
    int null = ::open("/dev/null", O_RDONLY);
    if (far < 0 || null < 0) ::_exit(127);
    ::dup2(null, STDIN_FILENO);
    ::dup2(far, STDOUT_FILENO);
    ::dup2(far, STDERR_FILENO);
    ::close(far);
    ::close(null);
    (void)!::write(held[1], "", 1);
    ::close(held[1]);
    // The child carries on in the caller's code, so the caller must execute a program or _exit on
    // a result of 0.
    return 0;
  }
  ::close(held[1]);
  // Until the child holds the far side, reading this side would find it closed.
  char ready;
  (void)!::read(held[0], &ready, 1);
  ::close(held[0]);
  return pid;
}

void PseudoTerminal::resize(int columns, int rows) const {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  if (::ioctl(window_, TIOCSWINSZ, &size) != 0) throw std::runtime_error("TIOCSWINSZ");
}

// With the marker ">" and "ab>cd" arriving, this returns "ab>" and keeps "cd" in pending_ for the
// next read of either kind.
std::string PseudoTerminal::readThrough(std::string_view marker) {
  std::string text = std::move(pending_);
  pending_.clear();
  std::size_t at;
  // The whole text is searched after each read, so a marker split between two reads is still
  // found.
  while ((at = text.find(marker)) == std::string::npos) {
    char buffer[4096];
    ssize_t n = ::read(window_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("the terminal closed before the marker");
    text.append(buffer, static_cast<std::size_t>(n));
  }
  pending_ = text.substr(at + marker.size());
  text.resize(at + marker.size());
  return text;
}

std::string PseudoTerminal::readToEnd() {
  std::string text = std::move(pending_);
  pending_.clear();
  for (;;) {
    char buffer[4096];
    ssize_t n = ::read(window_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return text;  // EIO: the far side is closed everywhere
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

ProgramResult runOnTerminal(const std::string& binary, const std::filesystem::path& directory,
                            PseudoTerminal& terminal, const std::vector<std::string>& environment) {
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "TERM=xterm"};
  // The clean environment would otherwise drop the sanitizer settings this test process was
  // started with.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  env.insert(env.end(), environment.begin(), environment.end());
  // These pointers lead into env's strings, so env must not change from here until execve.
  std::vector<char*> envp;
  for (std::string& entry : env)
    envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = terminal.forkOnTerminal();
  if (pid == 0) {
    if (::chdir(directory.c_str()) != 0) ::_exit(127);
    char* argv[] = {const_cast<char*>(binary.c_str()), nullptr};
    ::execve(binary.c_str(), argv, envp.data());
    ::_exit(127);
  }
  ProgramResult result;
  // Read before waiting: a child that fills the terminal's buffer blocks until someone reads, and
  // would never exit.
  result.output = terminal.readToEnd();
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal reports as a shell would: SIGSEGV, 11, gives 139.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}
