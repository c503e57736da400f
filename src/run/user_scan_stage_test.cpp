/*
 * Runs scanUsers against user files built in memory and checks what it leaves on the console, in
 * the caller table and in the returned status. Each test writes its records first, scans, then
 * reads the rows back: the status box on row 10, the progress lines from column 25 of rows 14 to
 * 16. Error texts start at column 1 of row 15, so they share a row with the Processing line. File,
 * console and run state come from TestRun, which the fixture inherits and the table of omit rules
 * builds anew for each case.
 */
#include "run/stages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bbsdata/records.h"
#include "testing/run_fixture.h"
#include "testing/test.h"
#include "tools/record_writer.h"

namespace {

constexpr std::string_view kUsersPath = "C:\\SF\\SFUSERS.DAT";

// The user file of `users`, with `trailing` spaces after the last record.
void writeUserFile(MemoryFileSystem& files, std::initializer_list<UserFields> users,
                   std::size_t trailing = 0) {
  // Trailing bytes go on after encoding, so they form a piece of a record that the scan meets only
  // once the whole records are taken.
  MemoryFileSystem::Bytes bytes = encodeUserFile(users);
  bytes.resize(bytes.size() + trailing, 0x20);
  files.setFile(std::string(kUsersPath), bytes);
}

struct UserScan : testing::Test, TestRun {
  UserScan() {
    run.board.SystemDir.assign("C:\\SF\\");
    run.board.UsersPath.assign(kUsersPath);
    run.board.SysopName.assign("Mark Sysop");
    run.board.SysopName2.assign("The Boss");
    run.scan.recentCallers.clear(10);
    // As the stages before leave it: the status box's colours.
    console.setTextColour(kYellow);
    // Yellow on blue is attribute 0x1E, which the missing-file test expects of its message.
    console.setBackground(kBlue);
  }

  // Call before the scan; a test that leaves it out runs with no user file at all.
  void setUsers(std::initializer_list<UserFields> users, std::size_t trailing = 0) {
    writeUserFile(files, users, trailing);
  }
  // The progress line's text, from column 25 on.
  std::string progress(int row) const { return trimmedRow(console, row, 25); }
};

// Record 2 is left out but record 3 is the last taken, so rows 14 and 15 move on to 3 while row 16
// still names 2.
TEST_F(UserScan, ShowsEachRecordAndKeepsTheLastOmittedOne) {
  setUsers({{.Name = "A RATHER LONG USER NAME", .SecurityLevel = 10},
            {.Name = "LEVEL ZERO", .SecurityLevel = 0},
            {.Name = "CAROL", .SecurityLevel = 10}});
  ASSERT_FALSE(scanUsers(run, run.board, run.config, &run.scan).ended());
  EXPECT_EQ(progress(14), "Reading Record #3 of 3");
  EXPECT_EQ(progress(15), "Processing CAROL");  // the longer line before is cleared
  EXPECT_EQ(progress(16), "Omiting Record #2 LEVEL ZERO");
  EXPECT_EQ(trimmedRow(console, 10, 21), "        SFUSERS.DAT File CLOSED!");
  EXPECT_EQ(console.at(25, 14).attr, 0x0E);
  // Column 80 lies far past the text: clearing to the end of the line must carry the line's colour
  // on black to the edge.
  EXPECT_EQ(console.at(80, 14).attr, 0x0E);
  EXPECT_EQ(console.at(25, 15).attr, 0x09);
  EXPECT_EQ(console.at(80, 15).attr, 0x09);
  EXPECT_EQ(console.at(25, 16).attr, 0x0C);
  EXPECT_EQ(console.at(21, 10).attr, 0x1E);
  for (int row : {14, 15, 16})
    EXPECT_EQ(trimmedRow(console, row).substr(0, 24), std::string(24, ' '));
}

// With no record taken the progress drawing returns at once, yet the file is still opened and
// closed as usual.
TEST_F(UserScan, EmptyFileShowsNoRecordLines) {
  setUsers({});
  ASSERT_FALSE(scanUsers(run, run.board, run.config, &run.scan).ended());
  for (int row : {14, 15, 16})
    EXPECT_EQ(trimmedRow(console, row), "") << row;
  EXPECT_EQ(trimmedRow(console, 10, 21), "        SFUSERS.DAT File CLOSED!");
  for (const CallerEntry& slot : run.scan.recentCallers.slots) {
    EXPECT_TRUE(slot.Name.empty());
    EXPECT_EQ(slot.CallStamp, 0);
  }
}

TEST_F(UserScan, MissingFileIsReportedInTheCurrentColours) {
  Status status = scanUsers(run, run.board, run.config, &run.scan);
  ASSERT_TRUE(status.ended());
  EXPECT_EQ(status.exitCode(), 1);
  std::string message = "\xFE Could not locate the C:\\SF\\SFUSERS.DAT file!";
  EXPECT_EQ(trimmedRow(console, 15), message);
  for (int column = 1; column <= static_cast<int>(message.size()); ++column) {
    EXPECT_EQ(console.at(column, 15).attr, 0x1E) << column;
  }
  // The box keeps its opening text, since the stage stops before the next status is shown.
  EXPECT_EQ(trimmedRow(console, 10, 21), "      Opening SFUSERS.DAT file");
}

struct OmitCase {
  const char* what;
  bool omitSysop;
  std::int16_t omitLevel;
  std::string sysopName, sysopName2;
  std::string userName;
  std::int16_t level;
  bool omitted;
};

// Level and sysop name are separate grounds for leaving a user out; the name is compared whole and
// exactly, the level as a signed number.
TEST_F(UserScan, OmitRules) {
  const std::string longSysop = "Bartholomew J. Fitzgerald";  // 25 characters
  const OmitCase cases[] = {
      {"default level 0 is left out", false, 0, "Mark", "", "JOE", 0, true},
      {"other levels are kept", false, 0, "Mark", "", "JOE", 10, false},
      {"a chosen level", false, 10, "Mark", "", "JOE", 10, true},
      {"level 0 is kept when another is chosen", false, 10, "Mark", "", "JOE", 0, false},
      {"levels are signed", false, -1, "Mark", "", "JOE", -1, true},
      {"sysop by the first name", true, 0, "Mark Sysop", "The Boss", "Mark Sysop", 5, true},
      {"sysop by the second name", true, 0, "Mark Sysop", "The Boss", "The Boss", 5, true},
      {"sysop kept unless asked", false, 0, "Mark Sysop", "The Boss", "Mark Sysop", 5, false},
      {"case is significant", true, 0, "Mark Sysop", "The Boss", "MARK SYSOP", 5, false},
      {"same start is not the name", true, 0, "Mark Sysop", "", "Mark Sysop Jr", 5, false},
      {"a trailing space differs", true, 0, "Mark Sysop ", "", "Mark Sysop", 5, false},
      {"a sysop name longer than 22", true, 0, longSysop, "", longSysop, 5, true},
      {"a long sysop name as the second", true, 0, "Mark", longSysop, longSysop, 5, true},
      {"only the shown 22 characters match", true, 0, longSysop, "", longSysop.substr(0, 22), 5,
       false},
      {"30 characters, all the record holds", true, 0, std::string(30, 'S'), "",
       std::string(30, 'S'), 5, true},
  };
  for (const OmitCase& c : cases) {
    // A fresh console for each case, so an omitted line from the case before can't pass for this
    // one's.
    TestRun t;
    t.run.board.UsersPath.assign(kUsersPath);
    t.run.config.settings.OmitSysop = c.omitSysop;
    t.run.config.settings.OmitLevel = c.omitLevel;
    t.run.board.SysopName.assign(c.sysopName);
    t.run.board.SysopName2.assign(c.sysopName2);
    t.run.scan.recentCallers.clear(10);
    writeUserFile(t.files, {{.Name = c.userName, .SecurityLevel = c.level}});
    ASSERT_FALSE(scanUsers(t.run, t.run.board, t.run.config, &t.run.scan).ended()) << c.what;
    // Display cuts the name to 22 characters although the match uses all of it: "Bartholomew J.
    // Fitzgerald" is shown as "Bartholomew J. Fitzger".
    std::string shown = c.userName.substr(0, 22);
    EXPECT_EQ(trimmedRow(t.console, 16, 25), c.omitted ? "Omiting Record #1 " + shown : "")
        << c.what;
  }
}

TEST_F(UserScan, TrailingPieceIsARunErrorAfterTheLastRecord) {
  setUsers({{.Name = "ONE", .SecurityLevel = 1}, {.Name = "TWO", .SecurityLevel = 1}}, 70);
  Status status = scanUsers(run, run.board, run.config, &run.scan);
  ASSERT_TRUE(status.ended());
  EXPECT_EQ(status.exitCode(), 100);
  // Two records are taken, then the read of the leftover 70 bytes fails. The number shown is
  // records taken plus one, 3, while the total counts whole records only, 2.
  EXPECT_EQ(progress(14), "Reading Record #3 of 2");
  // Just the message's own 31 characters are compared, because "Processing TWO" was drawn from
  // column 25 of this row.
  EXPECT_EQ(trimmedRow(console, 15).substr(0, 31), "Runtime error 100 at 0006:0003.");
}

TEST_F(UserScan, ReadFailureIsARunErrorWithItsNumber) {
  setUsers({{.Name = "ONE"}, {.Name = "TWO"}, {.Name = "THREE"}});
  // The failure comes after record 1 is taken, so the line shows 1 + 1 = 2, and error number 23
  // becomes the exit code.
  faulty.failReadAfter(std::string(kUsersFileName), 315, 23);
  Status status = scanUsers(run, run.board, run.config, &run.scan);
  ASSERT_TRUE(status.ended());
  EXPECT_EQ(status.exitCode(), 23);
  EXPECT_EQ(progress(14), "Reading Record #2 of 3");
  EXPECT_NE(std::string(console.rowText(15)).find("Runtime error 23 at 0006:"), std::string::npos);
}

TEST_F(UserScan, CountsPastSixteenBits) {
  // 32769 is two more than a signed 16-bit number holds and would show as -32767 in one. Every
  // user has the omitted level 0, so the omitted number must reach the same value.
  std::vector<UserFields> users(32769, UserFields{.Name = "U", .SecurityLevel = 0});
  files.setFile(std::string(kUsersPath), encodeUserFile(users));
  ASSERT_FALSE(scanUsers(run, run.board, run.config, &run.scan).ended());
  EXPECT_EQ(progress(14), "Reading Record #32769 of 32769");
  EXPECT_EQ(progress(16), "Omiting Record #32769 U");
}

}  // namespace
