// What the command line asks for. korvalen is started without arguments by
// batch files that may pass some anyway, so every argument is ignored except
// the questions a person types (--help, -h or /? for the usage, --version
// for the name and version) and --json FILE. The first question on the line
// is the one answered, wherever it stands (after --json too, so no question
// is ever taken for a file name); with none, the program does its run.
//
// --json FILE asks the run to also write the recent callers as JSON to FILE,
// a host path; the run is otherwise as without it. The last --json on the
// line counts. A --json with nothing after it still asks for the file, with
// an empty name that no file has, so the run ends saying it could not write
// it rather than leaving the asker without a word.
#pragma once

#include <optional>
#include <string>

enum class ProgramRequest {
  kRun,
  kShowUsage,
  kShowVersion,
};

struct ProgramArguments {
  ProgramRequest request = ProgramRequest::kRun;
  // Where the run writes its callers as JSON; none without --json.
  std::optional<std::string> jsonPath;
};

// `argv` as main gets it: `argc` entries, the first the program's name (or
// none at all).
ProgramArguments readArguments(int argc, const char* const* argv);
