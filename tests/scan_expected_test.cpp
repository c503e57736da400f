// Whole runs of the real binary on a table of boards whose final console and
// both screens are kept as files under tests/expected/scan/: how the scan
// reaches its result may change, what a run leaves must not. The build date
// and version in the title box stand as @DATE@ and @VERSION@ in the kept
// console, and the .CLR's random row colours as ESC "[?;?m". The same board
// is also run in-process, where the final console's every cell below the
// title, with its colours, the cursor and the current colours are kept (as
// hex, row by row, in a .cells file); a board with a read fault runs only
// in-process, where a fault can be set.
//
// To write the files anew (only when a change of output is meant), run the
// tests with KORVALEN_WRITE_EXPECTED=1 and review the difference.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "bbsdata/records.h"
#include "run/build_info.h"
#include "run/driver.h"
#include "testing/bbs_fixture.h"
#include "testing/run_fixture.h"
#include "testing/screen_rows.h"
#include "testing/test.h"
#include "testing/test_bbs.h"
#include "tools/generated_board.h"

namespace {

namespace fs = std::filesystem;

// The generated board's configuration with line 8 (five callers) and lines
// 5 to 7 (the control codes) as given.
std::string generatedConfig(bool fiveCallers, bool everyCode) {
  std::string codes = everyCode ? "Y\r\nY\r\nY\r\n" : "N\r\nN\r\nN\r\n";
  return "BULLETIN\r\nBULLETIN\r\nY\r\n5\r\n" + codes + (fiveCallers ? "Y" : "N") +
         "\r\nThe Generated Board\r\n";
}

std::vector<GeneratedUser> generatedUsers(std::uint64_t count) {
  std::vector<GeneratedUser> users;
  for (std::uint64_t n = 1; n <= count; ++n)
    users.push_back(generatedUser(n));
  return users;
}

// Every user calls 37 minutes after the one before: each enters the table.
std::vector<GeneratedUser> ascendingUsers(std::uint64_t count) {
  std::vector<GeneratedUser> users = generatedUsers(count);
  for (std::uint64_t n = 0; n < count; ++n) {
    std::uint64_t minutes = n * 37;
    std::uint64_t hours = minutes / 60, days = hours / 24;
    char text[15];
    std::snprintf(text, sizeof text, "%02u-%02u-24 %02u:%02u",
                  static_cast<unsigned>(1 + days / 28 % 12), static_cast<unsigned>(1 + days % 28),
                  static_cast<unsigned>(hours % 24), static_cast<unsigned>(minutes % 60));
    users[n].LastSeenText.assign(text);
    if (users[n].SecurityLevel == kGeneratedOmitLevel) users[n].SecurityLevel = 10;
  }
  return users;
}

struct Board {
  const char* name;
  std::vector<GeneratedUser> users;
  std::string config = generatedConfig(false, false);
  std::string trailing = {};
  // Reads of the user file fail with error 5 after this many bytes (0: never).
  std::uint64_t readFaultAfter = 0;
};

std::vector<Board> boards() {
  std::vector<GeneratedUser> everyOmitted = generatedUsers(50);
  for (GeneratedUser& user : everyOmitted)
    user.SecurityLevel = kGeneratedOmitLevel;
  std::vector<GeneratedUser> lastOmitted = generatedUsers(300);
  lastOmitted.back().SecurityLevel = kGeneratedOmitLevel;
  std::vector<GeneratedUser> controls = generatedUsers(12);
  controls[3].Name.assign("Esc\x1B[2J Dana\x07");
  controls[3].From.assign("Tab\there \x7F\x03");
  controls[3].LastSeenText.assign("12-31-26 23:59");
  controls[3].SecurityLevel = 10;
  return {
      {"Random", generatedUsers(3000)},
      {"AscendingDates", ascendingUsers(3000)},
      {"EveryUserOmitted", everyOmitted},
      {"LastRecordOmitted", lastOmitted},
      {"OneRecord", generatedUsers(2)},
      {"Empty", {}},
      {"PartialTrailingRecord", generatedUsers(300), generatedConfig(false, false),
       std::string(100, 'x')},
      {"FiveCallers", generatedUsers(3000), generatedConfig(true, false)},
      {"TenCallersWithEveryCode", generatedUsers(3000), generatedConfig(false, true)},
      {"ControlBytesInAName", controls},
      {"ReadFailsInTheFirstRecord", generatedUsers(300), generatedConfig(false, false), {}, 100},
      {"ReadFailsAfterSomeBlocks", generatedUsers(3000), generatedConfig(false, false), {}, 700000},
  };
}

void PrintTo(const Board& board, std::ostream* os) {
  *os << board.name;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

std::string maskedConsole(std::string console) {
  replaceAll(console, std::string("COMPILED  ") + kBuildDateText, "COMPILED  @DATE@");
  replaceAll(console, std::string("Version ") + kVersionText, "Version @VERSION@");
  return console;
}

void appendHex(std::string& out, std::uint8_t byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out.push_back(kDigits[byte >> 4]);
  out.push_back(kDigits[byte & 0xF]);
}

// Rows 9 to 25 as their characters and attributes in hex, then the cursor,
// the current colours and the exit code.
std::string cellsText(const Console& console, int exitCode) {
  std::string text;
  for (int row = 9; row <= Console::kRows; ++row) {
    for (int column = 1; column <= Console::kColumns; ++column)
      appendHex(text, console.at(column, row).ch);
    text.push_back(' ');
    for (int column = 1; column <= Console::kColumns; ++column)
      appendHex(text, console.at(column, row).attr);
    text.push_back('\n');
  }
  text += "cursor " + std::to_string(console.column()) + "," + std::to_string(console.row()) +
          " colours " + std::to_string(console.textColour()) + "/" +
          std::to_string(console.background()) + " exit code " + std::to_string(exitCode) + "\n";
  return text;
}

std::vector<std::uint8_t> userFileBytes(const Board& board) {
  std::vector<UserFields> fields;
  for (const GeneratedUser& user : board.users)
    fields.push_back(user.fields());
  std::vector<std::uint8_t> bytes = encodeUserFile(fields);
  bytes.insert(bytes.end(), board.trailing.begin(), board.trailing.end());
  return bytes;
}

// Compares `bytes` with the kept file, or writes it when asked to.
void expectKept(const Board& board, const char* extension, const std::string& bytes) {
  const fs::path kept = fs::path("scan") / (std::string(board.name) + extension);
  EXPECT_EQ(bytes, keptFile(kept, [&] { return bytes; })) << kept;
}

class ScanExpected : public testing::TestWithParam<Board> {};

TEST_P(ScanExpected, LeavesTheKeptConsoleAndScreens) {
  const Board& board = GetParam();
  {
    TestRun t;
    test_bbs::writeMemoryBbs(t.files, userFileBytes(board), board.config);
    if (board.readFaultAfter != 0)
      t.faulty.failReadAfter(std::string(kUsersFileName), board.readFaultAfter, 5);
    int exitCode = runKorvalen(t.run);
    expectKept(board, ".cells", cellsText(t.console, exitCode));
  }
  if (board.readFaultAfter != 0) return;

  BbsFixture bbs;
  bbs.writeSystem({.SysopName = kGeneratedSysopName, .SysopName2 = "The Sysop"});
  bbs.writeConfig(board.config);
  std::vector<std::uint8_t> users = userFileBytes(board);
  writeFileBytes(bbs.systemDirectory() / kUsersFileName, std::string(users.begin(), users.end()));

  ProgramResult result = bbs.run();
  expectKept(board, ".console",
             maskedConsole(result.output) + "exit code " + std::to_string(result.exitCode) + "\n");
  expectKept(board, ".BBS", readFileBytes(bbs.screenDirectory() / "BULLETIN.BBS"));
  std::string colourFaults;
  expectKept(board, ".CLR",
             screen_test::maskedAnsiScreen(readFileBytes(bbs.screenDirectory() / "BULLETIN.CLR"),
                                           &colourFaults));
  EXPECT_EQ(colourFaults, "");
}

INSTANTIATE_TEST_SUITE_P(Boards, ScanExpected, testing::ValuesIn(boards()),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
