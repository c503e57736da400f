// The user file scan through the real binary in a BBS tree on disk: the
// progress lines a batch log shows, the failures and their exit codes, and
// the BBS files left as they were. The configuration omits level 0 only.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "ranking/call_values.h"
#include "testing/bbs_fixture.h"
#include "tools/generated_board.h"

namespace {

namespace fs = std::filesystem;

// Rows 14 to 16 are compared whole, so the progress text must start at column 25 and nothing else
// may stand on the row.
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
  // Taken after the users are written, so that only what the run itself changes can make the two
  // listings differ.
  auto before = bbs.bbsFiles();
  ProgramResult result = bbs.run();
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(screenRow(result, 14), kIndent + "Reading Record #3 of 3");
  // ALICE is shown here before the shorter BOB. Comparing the whole row also proves that no
  // letters of the longer name are left behind.
  EXPECT_EQ(screenRow(result, 15), kIndent + "Processing BOB");
  // The number is the record's place in the file, not a count of omitted users: one user is
  // omitted here, and it is record 2.
  EXPECT_EQ(screenRow(result, 16), kIndent + "Omiting Record #2 NEW USER");
  EXPECT_EQ(bbs.bbsFiles(), before);
}

TEST(UserScanProgramTest, TrailingPieceEndsWithRunError100) {
  BbsFixture bbs;
  // The 70 bytes after the two records are too few for a third. The total counts whole records
  // only, yet the scan still starts on the rest, hence "#3 of 2".
  bbs.writeUsers({{.Name = "ALICE", .SecurityLevel = 10}, {.Name = "BOB", .SecurityLevel = 10}},
                 std::string(70, 'x'));
  auto before = bbs.bbsFiles();
  ProgramResult result = bbs.run();
  EXPECT_EQ(result.exitCode, 100) << result.output;
  EXPECT_EQ(screenRow(result, 14), kIndent + "Reading Record #3 of 2");
  // The message is 31 characters long; what follows it on the row is not compared.
  EXPECT_EQ(screenRow(result, 15).substr(0, 31), "Runtime error 100 at 0006:0003.");
  EXPECT_EQ(bbs.bbsFiles(), before);
}

TEST(UserScanProgramTest, MissingUsersFileEndsWithOne) {
  struct Case {
    std::string systemDir;
    // The second case names a drive, which the environment maps to a host directory. The message
    // must still show the path as configured, not the mapped one.
    std::vector<std::string> environment;
  } cases[] = {{"SF\\", {}}, {"C:\\SF\\", {"KORVALEN_DRIVE_C=."}}};
  for (const Case& c : cases) {
    BbsFixture bbs;
    bbs.writeNode({.SystemDir = c.systemDir, .ScreenDir = "SCREENS\\"});
    // Removed before the listing is taken, so a run that made the file anew would fail the
    // comparison.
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

// A file of many blocks of records: the screen lists the ten most recent of
// the users kept, as a plain sort of the whole file finds them.
TEST(UserScanProgramTest, LargeFileListsTheMostRecentCallers) {
  BbsFixture bbs;
  bbs.writeSystem({.SysopName = kGeneratedSysopName, .SysopName2 = "The Sysop"});
  bbs.writeConfig(kGeneratedBoardConfig);
  std::vector<GeneratedUser> users;
  for (std::uint64_t n = 1; n <= 3000; ++n)
    users.push_back(generatedUser(n));
  std::vector<UserFields> fields;
  for (const GeneratedUser& user : users)
    fields.push_back(user.fields());
  bbs.writeUsers(fields);

  ProgramResult result = bbs.run();
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(screenRow(result, 14), kIndent + "Reading Record #3000 of 3000");

  // These point into `users`, which must not grow or be reordered from here on.
  std::vector<const GeneratedUser*> kept;
  for (const GeneratedUser& user : users) {
    if (user.SecurityLevel != kGeneratedOmitLevel && user.Name != kGeneratedSysopName &&
        callStamp(user.LastSeenText) > 0) {
      kept.push_back(&user);
    }
  }
  // Newest first; callers with equal stamps keep their order in the file.
  std::stable_sort(kept.begin(), kept.end(), [](const GeneratedUser* a, const GeneratedUser* b) {
    return callStamp(a->LastSeenText) > callStamp(b->LastSeenText);
  });
  ASSERT_GE(kept.size(), 11u);
  // If the tenth and eleventh callers had equal stamps, the tie rule would decide who is listed.
  // Reading `kept[10]` needs the eleven entries asserted above.
  ASSERT_NE(callStamp(kept[9]->LastSeenText), callStamp(kept[10]->LastSeenText));

  std::string screen = readFileBytes(bbs.screenDirectory() / "BULLETIN.BBS");
  std::size_t at = 0;
  for (int i = 0; i < 10; ++i) {
    CallValues values = makeCallValues(kept[i]->LastSeenText);
    BoundedText<22> name(kept[i]->Name.view());
    BoundedText<27> from(kept[i]->From.view());
    // Fixed widths put the date at offset 22 + 1 + 27 + 1 = 51 of the row, whatever the lengths of
    // the name and place.
    name.resize(22);
    from.resize(27);
    std::string row = std::string(name.view()) + " " + std::string(from.view()) + " " +
                      std::string(values.DateText.view()) + " " +
                      std::string(values.TimeText.view());
    // Each search starts where the previous row was found, so a caller listed above a more recent
    // one is not found.
    at = screen.find(row, at);
    ASSERT_NE(at, std::string::npos) << "caller " << i + 1 << ": " << row;
  }
}

}  // namespace
