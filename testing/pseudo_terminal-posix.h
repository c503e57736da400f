// A pseudo-terminal for tests, standing in for the sysop's terminal window:
// a program on its far side sees a real tty of the window's size, and what
// it writes is read here, as a terminal emulator would read it. A child that
// takes the far side as its controlling terminal gets SIGWINCH when the
// window is resized, as on a desktop. Failures throw: they are the test's own.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "testing/program_runner.h"

class PseudoTerminal {
 public:
  PseudoTerminal(int columns, int rows);
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // Forks a child in a new session whose controlling terminal, standard
  // output and standard error are the far side (standard input /dev/null);
  // returns as fork() does, once the child holds the far side.
  pid_t forkOnTerminal() const;
  // The window's new size; the far side's foreground processes get SIGWINCH.
  void resize(int columns, int rows) const;
  // What the far side wrote, up to and including the first `marker` after
  // what was read before; waits for it.
  std::string readThrough(std::string_view marker);
  // Everything the far side writes until no process holds it open any more.
  std::string readToEnd();

 private:
  int window_;
  std::string farSide_;
  std::string pending_;  // read past a marker, for the next read
};

// Runs `binary` (no arguments, standard input /dev/null) in `directory`
// with standard output and error on the far side of `terminal`, its
// controlling terminal, in a clean environment of PATH, LANG=C.UTF-8 and
// TERM=xterm plus `environment`; the output is all the terminal received.
ProgramResult runOnTerminal(const std::string& binary, const std::filesystem::path& directory,
                            PseudoTerminal& terminal,
                            const std::vector<std::string>& environment = {});
