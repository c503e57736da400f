// What an interrupted run must not leave behind: the half-written
// replacement of a screen, and a console with its cursor hidden and colours
// set. Once installed, the host's interrupts remove the pending replacement,
// restore the console when one is drawn on, and then end the process: on
// POSIX as the signal would have, on Windows with exit code 130
// (ExitCode::kInterrupted). Everything the handler touches is fixed storage,
// so it is safe at any point.
//
// On POSIX the interrupts are SIGINT, SIGTERM (a batch or cron), SIGQUIT and
// SIGHUP (a closed session), handled on the thread they interrupt. On
// Windows they are Ctrl-C, Ctrl-Break, the console window closing, logoff
// and shutdown, handled on a thread of their own while the run goes on.
#pragma once

#include <cstddef>

// Installs the handler (on POSIX, for each signal not ignored when the
// program started; on Windows with Ctrl-C turned back on, whatever the
// parent left it) and ignores SIGXFSZ and SIGPIPE where they exist: a file
// size limit or a closed console must fail the write that meets it, which
// the run reports, rather than kill the process mid-screen.
void installSignalHandling();

#ifdef _WIN32
// The file to remove if the run is interrupted now, by its full path (one
// at a time; a path longer than the room kept for it is not remembered).
void setPendingFile(const wchar_t* path);
#else
// The file to remove if the run is interrupted now: entry `name` of the
// directory handle `directory`, which must stay open until forgotten (one at
// a time; a name longer than the room kept for it is not remembered).
void setPendingFile(int directory, const char* name);
#endif
void forgetPendingFile();

// While one lives, interrupts wait instead of being handled, so a file can
// be made and registered for removal as one step, with no moment between
// the two at which an interrupt would leave it behind. What it keeps is the
// host's own (on POSIX the signal mask it replaced).
class InterruptsHeld {
 public:
  InterruptsHeld();
  ~InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;

  static constexpr std::size_t kHostStateSize = 128;

 private:
  alignas(8) unsigned char hostState_[kHostStateSize];
};

// Whether an interrupted run should restore the console on standard output.
void setTerminalToReset(bool reset);
