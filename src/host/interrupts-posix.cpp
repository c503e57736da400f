// Interrupts on POSIX (interrupts.h): SIGINT, SIGTERM (a batch or cron),
// SIGQUIT and SIGHUP (a closed session), handled on the thread they
// interrupt, each unless it was ignored when the program started. SIGXFSZ
// and SIGPIPE are ignored, so a file size limit or a closed console fails
// the write that meets it.
#include "host/interrupts-posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <new>

namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP};

// InterruptsHeld keeps the signal mask it replaced in its host state.
static_assert(sizeof(sigset_t) <= InterruptsHeld::kHostStateSize);
static_assert(alignof(sigset_t) <= 8);

char pendingName[256];
volatile std::sig_atomic_t pendingDirectory = -1;
volatile std::sig_atomic_t terminalToReset = 0;

void onInterrupt(int signal) {
  // Relative to the directory's handle, so a directory swapped for another
  // since cannot send the removal anywhere else.
  if (pendingDirectory >= 0) ::unlinkat(pendingDirectory, pendingName, 0);
  if (terminalToReset) {
    static const char kReset[] = "\x1b[0m\x1b[?25h\r\n";
    (void)!::write(STDOUT_FILENO, kReset, sizeof kReset - 1);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void installSignalHandling() {
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  for (int signal : kInterrupts) {
    // A signal the starting batch file or shell chose to ignore stays ignored.
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    std::signal(signal, onInterrupt);
  }
}

void setPendingFile(int directory, const char* name) {
  pendingDirectory = -1;
  if (directory < 0 || name == nullptr || std::strlen(name) >= sizeof pendingName) return;
  std::strcpy(pendingName, name);
  pendingDirectory = directory;
}

void forgetPendingFile() {
  pendingDirectory = -1;
}

InterruptsHeld::InterruptsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : kInterrupts)
    sigaddset(&held, signal);
  ::sigprocmask(SIG_BLOCK, &held, new (hostState_) sigset_t);
}

InterruptsHeld::~InterruptsHeld() {
  ::sigprocmask(SIG_SETMASK, std::launder(reinterpret_cast<sigset_t*>(hostState_)), nullptr);
}

void setTerminalToReset(bool reset) {
  terminalToReset = reset ? 1 : 0;
}
