/*
 * Runs readArguments() over a list of command lines, each case a test of its own, and compares
 * both the request and the JSON file name. The cases cover ignored arguments, near misses of the
 * options, and which argument counts when several compete.
 */
#include "run/arguments.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A case that leaves out jsonPath expects none at all, which is different from the empty name that
// a closing --json gives.
struct ArgumentsCase {
  const char* name;
  std::vector<const char*> argv;
  ProgramRequest request;
  std::optional<std::string> jsonPath = std::nullopt;
};

const ArgumentsCase kCases[] = {
    {"NoArguments", {"korvalen"}, ProgramRequest::kRun},
    {"NoProgramName", {}, ProgramRequest::kRun},
    {"LongHelp", {"korvalen", "--help"}, ProgramRequest::kShowUsage},
    {"ShortHelp", {"korvalen", "-h"}, ProgramRequest::kShowUsage},
    {"DosHelp", {"korvalen", "/?"}, ProgramRequest::kShowUsage},
    {"Version", {"korvalen", "--version"}, ProgramRequest::kShowVersion},
    // What a batch file passes is ignored, whatever it looks like.
    {"BatchArguments", {"korvalen", "%1", "NODE2", "-x", "--verbose", ""}, ProgramRequest::kRun},
    {"NearMisses",
     {"korvalen", "--HELP", "/h", "-help", "--version=1", "-V", "--JSON", "x", "--json=y"},
     ProgramRequest::kRun},
    {"QuestionAfterOthers", {"korvalen", "NODE2", "/?"}, ProgramRequest::kShowUsage},
    {"FirstQuestionWins", {"korvalen", "--version", "--help"}, ProgramRequest::kShowVersion},
    {"FirstQuestionWinsHelp", {"korvalen", "-h", "--version"}, ProgramRequest::kShowUsage},
    {"Json", {"korvalen", "--json", "www/callers.json"}, ProgramRequest::kRun, "www/callers.json"},
    {"JsonAmongBatchArguments",
     {"korvalen", "%1", "--json", "/srv/bbs/callers.json", "NODE2"},
     ProgramRequest::kRun,
     "/srv/bbs/callers.json"},
    // The file name is taken as it is, even one that looks like an option.
    {"JsonFileNamedLikeAnOption", {"korvalen", "--json", "-x"}, ProgramRequest::kRun, "-x"},
    {"LastJsonCounts",
     {"korvalen", "--json", "first.json", "--json", "last.json"},
     ProgramRequest::kRun,
     "last.json"},
    {"JsonWithoutAFileAsksForAnEmptyName", {"korvalen", "--json"}, ProgramRequest::kRun, ""},
    // A question is answered even where a file name would stand.
    {"HelpWinsOverJson", {"korvalen", "--json", "--help"}, ProgramRequest::kShowUsage},
    {"VersionWinsOverJson",
     {"korvalen", "--json", "a.json", "--version"},
     ProgramRequest::kShowVersion},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const ArgumentsCase& c, std::ostream* out) {
  *out << c.name;
}

class ArgumentsTest : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(ArgumentsTest, AsksForWhatTheLineSays) {
  const ArgumentsCase& c = GetParam();
  // A copy, since the case is const and the closing null has to be added. argc is taken before
  // that, so the null is not counted; for NoProgramName argc is 0 and argv holds just the null.
  std::vector<const char*> argv = c.argv;
  const int argc = static_cast<int>(argv.size());
  argv.push_back(nullptr);  // as main gets it
  ProgramArguments arguments = readArguments(argc, argv.data());
  EXPECT_EQ(arguments.request, c.request);
  EXPECT_EQ(arguments.jsonPath, c.jsonPath);
}

// The case name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Lines, ArgumentsTest, testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
