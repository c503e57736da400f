// How a step of the run ends. Every stage returns a Status: either the run
// goes on, or it ends with an exit code. Ending is a value handed back to the
// driver rather than a jump out of the process, so every stage can be run and
// checked in a test; the driver returns the first ending it gets.
#pragma once

#include <cstdint>

#include "util/bounded_text.h"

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

// Where in the run an input/output failure happened: the stage's number and
// the operation's number within it, shown as "SSSS:OOOO" and stable from
// build to build. The numbers are listed in one table (run/stages.h).
struct ErrorSite {
  std::uint16_t stage;
  std::uint16_t operation;
};

// The site as the console, README and manual page show it: nine characters,
// each number in four upper-case hexadecimal digits, a colon between.
BoundedText<9> siteText(ErrorSite site);

// An input/output failure after a successful open: the error number is the
// exit code, and the site is shown with it.
struct RunError {
  int number;
  ErrorSite site;
};
