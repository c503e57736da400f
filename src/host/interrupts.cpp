/*
 * Cleans up when a signal ends the run: the setters record a path and a terminal flag in static
 * storage, and the handler acts on them before letting the signal kill the process.
 */
#include "host/interrupts.h"

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <initializer_list>

namespace {

char pendingFile[4096];
volatile std::sig_atomic_t havePendingFile = 0;
volatile std::sig_atomic_t terminalToReset = 0;

void onInterrupt(int signal) {
  if (havePendingFile) ::unlink(pendingFile);
  if (terminalToReset) {
    static const char kReset[] = "\x1b[0m\x1b[?25h\r\n";
    (void)!::write(STDOUT_FILENO, kReset, sizeof kReset - 1);
  }
  // With the default action restored, the re-raised signal ends the process, so its parent sees
  // death by that signal.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void installSignalHandling() {
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // A signal the starting batch file or shell chose to ignore stays ignored.
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    std::signal(signal, onInterrupt);
  }
}

void setPendingFile(const char* path) {
  // Cleared before the copy and set after it, so a signal arriving mid-copy finds nothing to
  // unlink. Null, or a path over 4095 bytes, leaves nothing registered.
  havePendingFile = 0;
  if (path == nullptr || std::strlen(path) >= sizeof pendingFile) return;
  std::strcpy(pendingFile, path);
  havePendingFile = 1;
}

void setTerminalToReset(bool reset) {
  terminalToReset = reset ? 1 : 0;
}
