#include "run/arguments.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

struct ArgumentsCase {
  const char* name;
  std::vector<const char*> argv;
  ProgramRequest request;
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
     {"korvalen", "--HELP", "/h", "-help", "--version=1", "-V"},
     ProgramRequest::kRun},
    {"QuestionAfterOthers", {"korvalen", "NODE2", "/?"}, ProgramRequest::kShowUsage},
    {"FirstQuestionWins", {"korvalen", "--version", "--help"}, ProgramRequest::kShowVersion},
    {"FirstQuestionWinsHelp", {"korvalen", "-h", "--version"}, ProgramRequest::kShowUsage},
};

void PrintTo(const ArgumentsCase& c, std::ostream* out) {
  *out << c.name;
}

class ArgumentsTest : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(ArgumentsTest, AsksForWhatTheLineSays) {
  const ArgumentsCase& c = GetParam();
  std::vector<const char*> argv = c.argv;
  const int argc = static_cast<int>(argv.size());
  argv.push_back(nullptr);  // as main gets it
  EXPECT_EQ(requestFromArguments(argc, argv.data()), c.request);
}

INSTANTIATE_TEST_SUITE_P(Lines, ArgumentsTest, testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
