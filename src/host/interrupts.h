// What an interrupted run (Ctrl-C, SIGTERM from a batch or cron, SIGQUIT,
// SIGHUP of a closed session) must not leave behind: the half-written
// replacement of a screen, and a terminal with its cursor hidden and colours
// set. Once installed, those signals remove the pending replacement, reset
// the terminal when one is drawn on, and then end the process as the signal
// would have. Everything the handler touches is fixed storage, so it is safe
// to run at any point.
#pragma once

#include <csignal>

// Installs the handler for SIGINT, SIGTERM, SIGQUIT and SIGHUP (unless
// ignored when the program started), and ignores SIGXFSZ and SIGPIPE: a file
// size limit or a closed console must fail the write that meets it, which
// the run reports, rather than kill the process mid-screen.
void installSignalHandling();

// The file to remove if the run is interrupted now: entry `name` of the
// directory handle `directory`, which must stay open until forgotten (one at
// a time; a name longer than the room kept for it is not remembered).
void setPendingFile(int directory, const char* name);
void forgetPendingFile();

// While one lives, the signals above wait instead of arriving, so a file can
// be made and registered for removal as one step, with no moment between
// the two at which an interrupt would leave it behind.
class InterruptsHeld {
 public:
  InterruptsHeld();
  ~InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Whether an interrupted run should reset the terminal on standard output.
void setTerminalToReset(bool reset);
