// How a stage ends the run. Every stage returns a Status: either the run goes
// on, or it ends with an exit code. Ending is a value handed back to the
// driver rather than a jump out of the process, so every stage can be run and
// checked in a test; the driver returns the first ending it gets.
#pragma once

#include <cstdint>

#include "app/exit_code.h"

struct RunState;

class [[nodiscard]] Status {
 public:
  static Status proceed() { return Status(-1); }
  static Status end(int exitCode) { return Status(exitCode); }

  bool ended() const { return exitCode_ >= 0; }
  int exitCode() const { return exitCode_; }

 private:
  explicit Status(int exitCode) : exitCode_(exitCode) {}
  int exitCode_;
};

// The stage part of a run error's location: the stage's place in the run
// (the steps of driver.cpp, the two screens counted apart).
enum RunStage : std::uint16_t {
  kNodeFilesStage = 2,
  kConfigStage = 4,
  kUserScanStage = 6,
  kAsciiScreenStage = 7,
  kAnsiScreenStage = 8,
};

// An input/output failure after a successful open: the error number is the
// exit code, and `stage`:`operation` is the location shown with it, stable
// from build to build (the stage's step in the run, then the operation's
// number within the stage).
struct RunError {
  int number;
  std::uint16_t stage;
  std::uint16_t operation;
};

// Flushes the console and ends the run with `exitCode`.
Status stop(RunState& run, int exitCode);
Status stop(RunState& run, ExitCode exitCode);
// Shows "Runtime error N at SSSS:OOOO." on a line of its own, then stops with N.
Status stop(RunState& run, RunError error);
