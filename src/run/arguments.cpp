/*
 * Reads the command line in two passes: the first returns at once on a question, and the second
 * collects the --json name.
 */
#include "run/arguments.h"

#include <string_view>

namespace {

ProgramRequest questionIn(std::string_view argument) {
  if (argument == "--help" || argument == "-h" || argument == "/?")
    return ProgramRequest::kShowUsage;
  if (argument == "--version") return ProgramRequest::kShowVersion;
  return ProgramRequest::kRun;
}

}  // namespace

ProgramArguments readArguments(int argc, const char* const* argv) {
  ProgramArguments arguments;
  for (int i = 1; i < argc; ++i) {
    if (ProgramRequest question = questionIn(argv[i]); question != ProgramRequest::kRun) {
      return {question, std::nullopt};
    }
  }
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) != "--json") continue;
    // Stepping over the name keeps it from being read as an option: "--json --json" asks for a
    // file named "--json".
    arguments.jsonPath = i + 1 < argc ? argv[++i] : "";
  }
  return arguments;
}
