// What the command line asks for. korvalen is started without arguments by
// batch files that may pass some anyway, so every argument is ignored except
// the questions a person types: --help, -h or /? for the usage, --version
// for the name and version. The first question on the line is the one
// answered; with none, the program does its run.
#pragma once

enum class ProgramRequest {
  kRun,
  kShowUsage,
  kShowVersion,
};

// `argv` as main gets it: `argc` entries, the first the program's name (or
// none at all).
ProgramRequest requestFromArguments(int argc, const char* const* argv);
