#include "run/arguments.h"

#include <string_view>

ProgramRequest requestFromArguments(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h" || argument == "/?")
      return ProgramRequest::kShowUsage;
    if (argument == "--version") return ProgramRequest::kShowVersion;
  }
  return ProgramRequest::kRun;
}
