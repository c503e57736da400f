// The command line through the real binary: the questions are answered
// without touching a file, in an empty directory or in a BBS tree, and what
// a batch file passes besides leaves the run as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "run/build_info.h"
#include "testing/bbs_fixture.h"
#include "util/exit_code.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    result.push_back(line);
  return result;
}

TEST(ArgumentsProgramTest, QuestionsAreAnsweredInAnEmptyDirectoryWritingNothing) {
  const std::string version = std::string("korvalen ") + kVersionText + "\n";
  ScratchDirectory empty;
  ProgramResult help = runProgramWithArguments(korvalenBinary(), {"--help"}, empty.path());
  EXPECT_EQ(help.exitCode, 0) << help.output;
  EXPECT_EQ(help.output.rfind("Usage: korvalen", 0), 0u) << help.output;
  struct Case {
    std::vector<std::string> arguments;
    std::string output;
  } cases[] = {
      {{"-h"}, help.output},
      {{"/?"}, help.output},
      {{"NODE2", "/?", "--version"}, help.output},
      {{"--version"}, version},
      {{"%1", "--version", "-h"}, version},
  };
  for (const Case& c : cases) {
    ProgramResult result = runProgramWithArguments(korvalenBinary(), c.arguments, empty.path());
    EXPECT_EQ(result.exitCode, 0) << c.arguments[0];
    EXPECT_EQ(result.output, c.output) << c.arguments[0];
  }
  EXPECT_TRUE(fs::is_empty(empty.path()));
}

TEST(ArgumentsProgramTest, UsageNamesTheExitCodesAndTheManualWithinEightyColumns) {
  ScratchDirectory empty;
  ProgramResult help = runProgramWithArguments(korvalenBinary(), {"--help"}, empty.path());
  std::vector<std::string> rows = lines(help.output);
  for (const ExitCodeMeaning& exit : kExitCodeMeanings) {
    // The code's row and the rows indented under it that carry its meaning on.
    // The code's column is seven wide, whatever its digits.
    std::string start = "  " + std::to_string(static_cast<int>(exit.code));
    start.resize(7, ' ');
    auto row = std::find_if(rows.begin(), rows.end(),
                            [&](const std::string& r) { return r.starts_with(start); });
    ASSERT_NE(row, rows.end()) << start;
    std::string meaning = row->substr(start.size());
    while (++row != rows.end() && row->starts_with("       ") && row->size() > 7 &&
           (*row)[7] != ' ')
      meaning.append(" ").append(*row, 7);
    EXPECT_EQ(meaning, exit.meaning);
  }
  for (const char* text :
       {"KORVALEN_DRIVE_X", "SFNODE.DAT", "KORVALEN.CFG", "SFUSERS.DAT", "ignored", "man korvalen"})
    EXPECT_NE(help.output.find(text), std::string::npos) << text;
  for (const std::string& row : rows)
    EXPECT_LE(row.size(), 80u) << row;
}

// In a tree a run would write screens in, a question changes nothing.
TEST(ArgumentsProgramTest, QuestionsLeaveABbsTreeAsItWas) {
  BbsFixture bbs;
  auto before = bbs.snapshot();
  for (const char* question : {"--help", "-h", "/?", "--version"}) {
    ProgramResult result = runProgramWithArguments(korvalenBinary(), {question}, bbs.root());
    EXPECT_EQ(result.exitCode, 0) << question;
    EXPECT_EQ(bbs.snapshot(), before) << question;
  }
}

TEST(ArgumentsProgramTest, OtherArgumentsLeaveTheRunAsWithout) {
  BbsFixture plain;
  ProgramResult without = plain.run();
  ASSERT_EQ(without.exitCode, 0) << without.output;
  BbsFixture passed;
  ProgramResult with =
      runProgramWithArguments(korvalenBinary(), {"NODE2", "/X", "-v", "%1"}, passed.root());
  EXPECT_EQ(with.exitCode, 0) << with.output;
  EXPECT_EQ(with.output, without.output);
  EXPECT_EQ(readFileBytes(passed.screenDirectory() / "BULLET1.BBS"),
            readFileBytes(plain.screenDirectory() / "BULLET1.BBS"));
}

// An answer that cannot be written is a failed write, not a success.
TEST(ArgumentsProgramTest, AnswerToAFullDiskFailsWithTheWriteError) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  ScratchDirectory empty;
  for (const char* question : {"--help", "--version"}) {
    ProgramResult result = runProgramWithArguments(
        "/bin/sh", {"-c", "exec \"$0\" \"$1\" >/dev/full", korvalenBinary(), question},
        empty.path());
    EXPECT_EQ(result.exitCode, 101) << question << "\n" << result.output;
  }
}

}  // namespace
