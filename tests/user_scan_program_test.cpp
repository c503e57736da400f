// The user file scan through the real binary in a BBS tree on disk: the
// progress lines a batch log shows, the failures and their exit codes, and
// the BBS files left as they were. The configuration omits level 0 only.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/bbs_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string kIndent(24, ' ');

TEST(UserScanProgramTest, EmptyUsersFileShowsNoRecordLines) {
  BbsFixture bbs;
  auto before = bbs.bbsFiles();
  ProgramResult result = bbs.run();
  EXPECT_EQ(result.exitCode, 0) << result.output;
  for (int row : {14, 15, 16})
    EXPECT_EQ(screenRow(result, row), "") << result.output;
  EXPECT_EQ(bbs.bbsFiles(), before);
}

TEST(UserScanProgramTest, ProgressLinesShowTheLastRecordAndTheLastOmitted) {
  BbsFixture bbs;
  bbs.writeUsers({
      {.Name = "ALICE", .From = "Here", .LastSeenText = "03-05-24 14:07", .SecurityLevel = 10},
      {.Name = "NEW USER", .From = "There", .LastSeenText = "03-06-24 09:00", .SecurityLevel = 0},
      {.Name = "BOB", .From = "Elsewhere", .LastSeenText = "03-07-24 10:30", .SecurityLevel = 20},
  });
  auto before = bbs.bbsFiles();
  ProgramResult result = bbs.run();
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(screenRow(result, 14), kIndent + "Reading Record #3 of 3");
  EXPECT_EQ(screenRow(result, 15), kIndent + "Processing BOB");
  EXPECT_EQ(screenRow(result, 16), kIndent + "Omiting Record #2 NEW USER");
  EXPECT_EQ(bbs.bbsFiles(), before);
}

TEST(UserScanProgramTest, TrailingPieceEndsWithRunError100) {
  BbsFixture bbs;
  bbs.writeUsers({{.Name = "ALICE", .SecurityLevel = 10}, {.Name = "BOB", .SecurityLevel = 10}},
                 std::string(70, 'x'));
  auto before = bbs.bbsFiles();
  ProgramResult result = bbs.run();
  EXPECT_EQ(result.exitCode, 100) << result.output;
  EXPECT_EQ(screenRow(result, 14), kIndent + "Reading Record #3 of 2");
  EXPECT_EQ(screenRow(result, 15).substr(0, 31), "Runtime error 100 at 0006:0003.");
  EXPECT_EQ(bbs.bbsFiles(), before);
}

TEST(UserScanProgramTest, MissingUsersFileEndsWithOne) {
  struct Case {
    std::string systemDir;
    std::vector<std::string> environment;
  } cases[] = {{"SF\\", {}}, {"C:\\SF\\", {"KORVALEN_DRIVE_C=."}}};
  for (const Case& c : cases) {
    BbsFixture bbs;
    bbs.writeNode({.SystemDir = c.systemDir, .ScreenDir = "SCREENS\\"});
    fs::remove(bbs.systemDirectory() / "SFUSERS.DAT");
    auto before = bbs.bbsFiles();
    ProgramResult result = bbs.run(c.environment);
    EXPECT_EQ(result.exitCode, 1) << result.output;
    // The square shows as its UTF-8 glyph in the log.
    EXPECT_EQ(screenRow(result, 15),
              "\u25A0 Could not locate the " + c.systemDir + "SFUSERS.DAT file!");
    EXPECT_EQ(bbs.bbsFiles(), before);
  }
}

}  // namespace
