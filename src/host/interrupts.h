// What an interrupted run must not leave behind: the half-written
// replacement of a screen, and a console with its cursor hidden and colours
// set. Once installed, the host's interrupts remove the pending replacement,
// restore the console when one is drawn on, and then end the process as the
// interrupt would have (on Windows, with exit code 130: ExitCode::
// kInterrupted, which a batch file sees as a failure). Everything the
// handler touches is fixed storage, so it is safe at any point. Which
// interrupts a host has and how they are handled opens its file
// (interrupts-posix.cpp, interrupts-win32.cpp); how the pending file is
// named to it, its header (interrupts-posix.h, interrupts-win32.h).
#pragma once

#include <cstddef>

// Installs the handler. From then on a file size limit or a closed console
// fails the write that meets it, which the run reports, rather than kill the
// process mid-screen.
void installSignalHandling();

// Forgets the file to remove that the host's setPendingFile named.
void forgetPendingFile();

// While one lives, interrupts wait instead of being handled, so a file can
// be made and registered for removal as one step, with no moment between
// the two at which an interrupt would leave it behind. What it keeps is the
// host's own.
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
