#include "run/stages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/run_state.h"
#include "testing/faulty_file_system.h"
#include "testing/memory_file_system.h"
#include "tools/record_writer.h"

namespace {

constexpr std::string_view kUsersPath = "C:\\SF\\SFUSERS.DAT";

struct UserScan : testing::Test {
  Console console;
  MemoryFileSystem memory;
  FaultyFileSystem files{memory};
  std::unique_ptr<RandomSource> random = makeSeededRandom(1);
  RunState run{console, files, *random};

  UserScan() {
    run.SystemDir.assign("C:\\SF\\");
    run.UsersPath.assign(kUsersPath);
    run.SysopName.assign("Mark Sysop");
    run.SysopName2.assign("The Boss");
    run.recentCallers.clear(10);
    // As the stages before leave it: the status box's colours.
    console.setTextColour(kYellow);
    console.setBackground(kBlue);
  }

  void setUsers(std::initializer_list<UserFields> users, std::size_t trailing = 0) {
    MemoryFileSystem::Bytes bytes = encodeUserFile(users);
    bytes.resize(bytes.size() + trailing, 0x20);
    memory.setFile(std::string(kUsersPath), bytes);
  }
  // The row's text from column 25 on, trailing spaces dropped.
  std::string progress(int row) const { return textAt(25, row); }
  std::string textAt(int column, int row) const {
    std::string text(console.rowText(row).substr(static_cast<std::size_t>(column - 1)));
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
};

TEST_F(UserScan, ShowsEachRecordAndKeepsTheLastOmittedOne) {
  setUsers({{.Name = "A RATHER LONG USER NAME", .SecurityLevel = 10},
            {.Name = "LEVEL ZERO", .SecurityLevel = 0},
            {.Name = "CAROL", .SecurityLevel = 10}});
  ASSERT_FALSE(scanUsers(run).ended());
  EXPECT_EQ(progress(14), "Reading Record #3 of 3");
  EXPECT_EQ(progress(15), "Processing CAROL");  // the longer line before is cleared
  EXPECT_EQ(progress(16), "Omiting Record #2 LEVEL ZERO");
  EXPECT_EQ(textAt(21, 10), "        SFUSERS.DAT File CLOSED!");
  EXPECT_EQ(console.at(25, 14).attr, 0x0E);
  EXPECT_EQ(console.at(80, 14).attr, 0x0E);
  EXPECT_EQ(console.at(25, 15).attr, 0x09);
  EXPECT_EQ(console.at(80, 15).attr, 0x09);
  EXPECT_EQ(console.at(25, 16).attr, 0x0C);
  EXPECT_EQ(console.at(21, 10).attr, 0x1E);
  EXPECT_EQ(run.openMode, 0x02);  // later opens are no longer restricted
  for (int row : {14, 15, 16})
    EXPECT_EQ(textAt(1, row).substr(0, 24), std::string(24, ' '));
}

TEST_F(UserScan, EmptyFileShowsNoRecordLines) {
  setUsers({});
  ASSERT_FALSE(scanUsers(run).ended());
  for (int row : {14, 15, 16})
    EXPECT_EQ(textAt(1, row), "") << row;
  EXPECT_EQ(textAt(21, 10), "        SFUSERS.DAT File CLOSED!");
  for (const CallerEntry& slot : run.recentCallers.slots) {
    EXPECT_TRUE(slot.Name.empty());
    EXPECT_EQ(slot.CallStamp, 0);
  }
}

TEST_F(UserScan, MissingFileIsReportedInTheCurrentColours) {
  Status status = scanUsers(run);
  ASSERT_TRUE(status.ended());
  EXPECT_EQ(status.exitCode(), 1);
  std::string message = "\xFE Could not locate the C:\\SF\\SFUSERS.DAT file!";
  EXPECT_EQ(textAt(1, 15), message);
  for (int column = 1; column <= static_cast<int>(message.size()); ++column) {
    EXPECT_EQ(console.at(column, 15).attr, 0x1E) << column;
  }
  EXPECT_EQ(textAt(21, 10), "      Opening SFUSERS.DAT file");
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
    Console fresh;
    RunState state(fresh, files, *random);
    state.UsersPath.assign(kUsersPath);
    state.settings.OmitSysop = c.omitSysop;
    state.settings.OmitLevel = c.omitLevel;
    state.SysopName.assign(c.sysopName);
    state.SysopName2.assign(c.sysopName2);
    state.recentCallers.clear(10);
    setUsers({{.Name = c.userName, .SecurityLevel = c.level}});
    ASSERT_FALSE(scanUsers(state).ended()) << c.what;
    std::string row16(fresh.rowText(16).substr(24));
    row16 = row16.substr(0, row16.find_last_not_of(' ') + 1);
    std::string shown = c.userName.substr(0, 22);
    EXPECT_EQ(row16, c.omitted ? "Omiting Record #1 " + shown : "") << c.what;
  }
}

TEST_F(UserScan, TrailingPieceIsARunErrorAfterTheLastRecord) {
  setUsers({{.Name = "ONE", .SecurityLevel = 1}, {.Name = "TWO", .SecurityLevel = 1}}, 70);
  Status status = scanUsers(run);
  ASSERT_TRUE(status.ended());
  EXPECT_EQ(status.exitCode(), 100);
  EXPECT_EQ(progress(14), "Reading Record #3 of 2");
  EXPECT_EQ(textAt(1, 15).substr(0, 31), "Runtime error 100 at 0006:0003.");
}

TEST_F(UserScan, ReadFailureIsARunErrorWithItsNumber) {
  setUsers({{.Name = "ONE"}, {.Name = "TWO"}, {.Name = "THREE"}});
  files.failReadAfter("SFUSERS", 315, 23);
  Status status = scanUsers(run);
  ASSERT_TRUE(status.ended());
  EXPECT_EQ(status.exitCode(), 23);
  EXPECT_EQ(progress(14), "Reading Record #2 of 3");
  EXPECT_NE(std::string(console.rowText(15)).find("Runtime error 23 at 0006:"), std::string::npos);
}

TEST_F(UserScan, CountsPastSixteenBits) {
  std::vector<UserFields> users(32769, UserFields{.Name = "U", .SecurityLevel = 0});
  memory.setFile(std::string(kUsersPath), encodeUserFile(users));
  ASSERT_FALSE(scanUsers(run).ended());
  EXPECT_EQ(progress(14), "Reading Record #32769 of 32769");
  EXPECT_EQ(progress(16), "Omiting Record #32769 U");
}

}  // namespace
