// Whole runs of the real binary on BBS trees on disk, one case per way a run
// can end. Every case starts from a tree on which a good run has just written
// both screens, then breaks or changes one thing and runs again. Each checks
// the exit code, the final console text as a batch log gets it, both screens
// byte for byte (a failed run must leave the good ones as they were), and
// that nothing else under the tree changed: the BBS files are only read and
// no temporary file is left behind. After the table come two runs on boards
// of their own: the example installation and a large generated one.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "bbsdata/records.h"
#include "config/settings.h"
#include "ranking/call_values.h"
#include "run/build_info.h"
#include "testing/bbs_fixture.h"
#include "testing/expected_screens.h"
#include "testing/file_size_limit.h"
#include "testing/screen_rows.h"
#include "testing/test.h"
#include "tools/example_bbs.h"
#include "tools/generated_board.h"

namespace {

namespace fs = std::filesystem;
using screen_test::Layout;

const std::string kAsciiScreen = "SCREENS/BULLET1.BBS";
const std::string kAnsiScreen = "SCREENS/BULLET1.CLR";

// The callers of the screens' expected layouts (screen_test_fixture.h), most
// recent first, as SFUSERS.DAT holds them: last-call texts that give exactly
// those dates and times (day 00 and hour 25 included), and a name and a place
// longer than their columns.
constexpr UserFields kListed[10] = {
    {"Dave Kowalski", "Wichita, KS", "12-22-24 23:59", 10},
    {"Margaret Eleanor Quinn-Smith", "Fort Lauderdale, FL, U.S.A. 33301", "12-22-24 09:05", 10},
    {"Ren\x82 Dub\x82",
     "Qu\x82"
     "bec",
     "12-21-24 12:00", 10},
    {"x", "", "12-03-24 00:00", 10},
    {"THE WIZARD", "The Ivory Tower", "11-30-24 13:00", 10},
    {"Ann Lee", "Duluth, MN", "11-12-24 19:45", 10},
    {"Zed", "Anchorage, AK", "10-00-24 25:00", 10},
    {"Bob", "Boise, ID", "09-09-24 10:10", 10},
    {"Carol Danvers", "Portland, OR", "01-01-24 06:30", 10},
    {"Eve", "Nowhere", "01-01-24 06:29", 10},
};
constexpr UserFields kOlderCaller = {"Old Timer", "Yesteryear, KY", "12-31-23 23:59", 10};
constexpr UserFields kLevelZero = {"New User", "Unknown", "12-23-24 10:00", 0};
constexpr UserFields kNeverCalled = {"Never Called", "Nowhere Special", "", 10};

// The good tree's users, in an order that makes the table insert, carry
// entries down and drop the oldest.
const std::vector<UserFields> kUsers = {
    kListed[5], kListed[0],   kOlderCaller, kListed[9], kListed[2], kLevelZero, kListed[7],
    kListed[1], kNeverCalled, kListed[4],   kListed[8], kListed[3], kListed[6],
};

// The title box as the log shows it, rows 1 to 8: 38 columns inside a frame
// at column 20, the texts at their columns.
std::vector<std::string> titleRows() {
  auto inside = [](int column, const std::string& text) {
    std::string row(38, ' ');
    row.replace(static_cast<std::size_t>(column - 21), text.size(), text);
    return std::string(19, ' ') + "\u2502" + row + "\u2502";
  };
  std::string bottom = std::string(19, ' ') + "\u2558";
  for (int i = 0; i < 38; ++i)
    bottom += "\u2550";
  bottom += "\u255B";
  return {
      std::string(19, ' ') + "\u2552\u2550\u2550\u2561  Spitfire KORVALENERS Program  " +
          "\u255E\u2550\u2550\u2555",
      inside(21, ""),
      inside(23, "Last Callers Bulletin Generator"),
      inside(37, "for Spitfire BBS"),
      inside(37, "ASCII and ANSI"),
      inside(23, std::string("Version ") + kVersionText + " COMPILED  " + kBuildDateText),
      inside(23, "by the Korvalen developers"),
      bottom,
  };
}

// The status box, rows 9 to 11, showing the 38 columns of `status`.
std::vector<std::string> statusRows(const std::string& status) {
  std::string line;
  for (int i = 0; i < 38; ++i)
    line += "\u2500";
  const std::string indent(19, ' ');
  return {indent + "\u250C" + line + "\u2510", indent + "\u2502" + status + "\u2502",
          indent + "\u2514" + line + "\u2518"};
}

const std::string kDoneStatus = "   Creating ANSI screen.     DONE!    ";
const std::string kProgress(24, ' ');

// The whole log: `rows` (row number, text) on an otherwise empty screen.
std::string consoleText(const std::vector<std::pair<int, std::string>>& rows) {
  std::map<int, std::string> byRow(rows.begin(), rows.end());
  std::string text;
  for (int row = 1; row <= byRow.rbegin()->first; ++row)
    text += (byRow.count(row) ? byRow[row] : "") + "\n";
  return text;
}

// The log of a run that got past the title: title, status box showing
// `status`, then `rows`, which take the place of any of those.
std::string consoleAfterTitle(const std::string& status,
                              std::vector<std::pair<int, std::string>> rows) {
  std::vector<std::string> title = titleRows();
  std::vector<std::string> box = statusRows(status);
  for (int row = 1; row <= 8; ++row)
    rows.emplace_back(row, title[static_cast<std::size_t>(row - 1)]);
  for (int row = 9; row <= 11; ++row)
    rows.emplace_back(row, box[static_cast<std::size_t>(row - 9)]);
  return consoleText(rows);
}

// "Runtime error NNN at SSSS:OOOO." for three-digit numbers.
constexpr std::size_t kRunErrorLength = 31;

// `text` with its line `row` (from 1) cut to `length` bytes; row 0 cuts none.
std::string cutRow(const std::string& text, int row, std::size_t length) {
  std::size_t start = 0;
  for (int i = 1; i < row && start != std::string::npos; ++i) {
    start = text.find('\n', start);
    if (start != std::string::npos) ++start;
  }
  if (row == 0 || start == std::string::npos) return text;
  std::size_t end = text.find('\n', start);
  if (end == std::string::npos || end - start <= length) return text;
  return text.substr(0, start + length) + text.substr(end);
}

struct RunCase {
  const char* name;
  // What changes in the good tree before the run under test; nothing without one.
  void (*change)(const BbsFixture& bbs) = nullptr;
  // Variables for the run; paths in them are relative to the tree's root,
  // where the run starts.
  std::vector<std::string> environment = {};
  // A file size limit for the run, as a full disk; none without one.
  std::optional<std::uint64_t> fileSizeLimit = std::nullopt;

  int exitCode = 0;
  std::string console = {};
  // The row a run error's message starts, at column 1 of the row below the
  // cursor; what that row held beyond the message may still show there.
  int runErrorRow = 0;
  // The screens the run writes; without one the good run's screen stays.
  std::optional<Layout> ascii = std::nullopt;
  std::optional<Layout> ansi = std::nullopt;
  // Where the screens are, relative to the root: the good run's place unless
  // the change moves them.
  std::string screens = "SCREENS";
};

// The log of a run that ended in the node and system files stage: its one
// message on an otherwise empty screen.
std::string nodeStageEnd(const std::string& message) {
  return consoleText({{10, message}});
}

// The log rows of the good tree's user scan.
const std::vector<std::pair<int, std::string>> kScanRows = {
    {14, kProgress + "Reading Record #13 of 13"},
    {15, kProgress + "Processing Zed"},
    {16, kProgress + "Omiting Record #6 New User"}};

// Cuts a file of the tree to its first `bytes` bytes.
void cut(const fs::path& file, std::size_t bytes) {
  writeFileBytes(file, readFileBytes(file).substr(0, bytes));
}

// Moves the system files and the screens to an emulator's C: drive, the
// folder emulated-c in the tree, in lower case as copied from DOS; the node
// file names them the DOS way, C:\SPITFIRE\ and C:\SPITFIRE\SCREENS\.
void moveToDriveC(const BbsFixture& bbs) {
  const fs::path spitfire = bbs.root() / "emulated-c" / "spitfire";
  fs::create_directories(spitfire);
  fs::rename(bbs.screenDirectory(), spitfire / "screens");
  fs::rename(bbs.systemDirectory() / kSystemFileName, spitfire / "sfsystem.dat");
  fs::rename(bbs.systemDirectory() / kUsersFileName, spitfire / "sfusers.dat");
  bbs.writeNode({.SystemDir = "C:\\SPITFIRE\\", .ScreenDir = "C:\\SPITFIRE\\SCREENS\\"});
}

std::vector<RunCase> runCases() {
  const std::string reading = "      Reading Configuration File      ";
  const std::string missingUsers = "      Opening SFUSERS.DAT file        ";
  return {
      {
          .name = "RerunReplacesBothScreens",
          .console = consoleAfterTitle(kDoneStatus, kScanRows),
          .ascii = Layout{},
          .ansi = Layout{},
      },
      {
          .name = "FiveCallersWithEveryCodeAndTheSysopOmitted",
          .change =
              [](const BbsFixture& bbs) {
                bbs.writeConfig("BULLET1\r\nBULLET1\r\nY\r\n20\r\nY\r\nY\r\nY\r\nY\r\n");
                std::vector<UserFields> users(std::begin(kListed), std::end(kListed));
                users.push_back({"Sysop", "The Board", "12-25-24 08:00", 255});
                users.push_back({"The Sysop", "The Console", "12-25-24 09:00", 255});
                users.push_back({"Level Twenty", "Omitted, OK", "12-25-24 10:00", 20});
                bbs.writeUsers(users);
              },
          .console =
              consoleAfterTitle(kDoneStatus, {{14, kProgress + "Reading Record #13 of 13"},
                                              {15, kProgress + "Processing Level Twenty"},
                                              {16, kProgress + "Omiting Record #13 Level Twenty"}}),
          .ascii = Layout{.callerCount = 5, .filled = 5, .startCode = true, .endCodes = true},
          .ansi = Layout{.callerCount = 5,
                         .filled = 5,
                         .startCode = true,
                         .clearScreen = true,
                         .endCodes = true},
      },
      {
          .name = "ThreeCallersLeaveSevenBlankRows",
          .change =
              [](const BbsFixture& bbs) {
                bbs.writeUsers({kListed[2], kListed[0], kListed[1], kLevelZero});
              },
          .console =
              consoleAfterTitle(kDoneStatus, {{14, kProgress + "Reading Record #4 of 4"},
                                              {15, kProgress + "Processing New User"},
                                              {16, kProgress + "Omiting Record #4 New User"}}),
          .ascii = Layout{.filled = 3},
          .ansi = Layout{.filled = 3},
      },
      {
          // The last name's length byte counts a NUL after "Al": the cell
          // shows blank, and the log's lines end with the name.
          .name = "NulEndingTheLastNameEndsItsLogLines",
          .change =
              [](const BbsFixture& bbs) {
                std::vector<UserFields> users = kUsers;
                users.push_back({std::string_view("Al\0", 3), "Nowhere", "12-24-24 08:00", 0});
                bbs.writeUsers(users);
              },
          .console = consoleAfterTitle(kDoneStatus, {{14, kProgress + "Reading Record #14 of 14"},
                                                     {15, kProgress + "Processing Al"},
                                                     {16, kProgress + "Omiting Record #14 Al"}}),
          .ascii = Layout{},
          .ansi = Layout{},
      },
      {
          // No record line shows, and every row is blank.
          .name = "EmptyUsersFileLeavesTenBlankRows",
          .change = [](const BbsFixture& bbs) { bbs.writeUsers({}); },
          .console = consoleAfterTitle(kDoneStatus, {}),
          .ascii = Layout{.filled = 0},
          .ansi = Layout{.filled = 0},
      },
      {
          // With the system files in the run's own directory.
          .name = "EmptySystemDirMeansTheRunsDirectory",
          .change =
              [](const BbsFixture& bbs) {
                bbs.writeNode({.SystemDir = "", .ScreenDir = "SCREENS\\"});
                fs::rename(bbs.systemDirectory() / kSystemFileName, bbs.root() / kSystemFileName);
                fs::rename(bbs.systemDirectory() / kUsersFileName, bbs.root() / kUsersFileName);
              },
          .console = consoleAfterTitle(kDoneStatus, kScanRows),
          .ascii = Layout{},
          .ansi = Layout{},
      },
      {
          // Names resolve case-blind on the mapped drive, the screens' too.
          .name = "MappedDriveWithCaseBlindNames",
          .change = moveToDriveC,
          .environment = {"KORVALEN_DRIVE_C=emulated-c"},
          .console = consoleAfterTitle(kDoneStatus, kScanRows),
          .ascii = Layout{},
          .ansi = Layout{},
          .screens = "emulated-c/spitfire/screens",
      },
      {
          .name = "UsersFileMissing",
          .change =
              [](const BbsFixture& bbs) { fs::remove(bbs.systemDirectory() / kUsersFileName); },
          .exitCode = 1,
          .console = consoleAfterTitle(missingUsers,
                                       {{15, "\u25A0 Could not locate the SF\\SFUSERS.DAT file!"}}),
      },
      {
          // The message names the file the way the node file does.
          .name = "UsersFileMissingOnAMappedDrive",
          .change =
              [](const BbsFixture& bbs) {
                bbs.writeNode({.SystemDir = "C:\\SF\\", .ScreenDir = "SCREENS\\"});
                fs::remove(bbs.systemDirectory() / kUsersFileName);
              },
          .environment = {"KORVALEN_DRIVE_C=."},
          .exitCode = 1,
          .console = consoleAfterTitle(
              missingUsers, {{15, "\u25A0 Could not locate the C:\\SF\\SFUSERS.DAT file!"}}),
      },
      {
          .name = "ConfigurationMissing",
          .change = [](const BbsFixture& bbs) { fs::remove(bbs.root() / kConfigFileName); },
          .exitCode = 2,
          .console = consoleAfterTitle(
              reading,
              {{13, "      Could NOT locate 'KORVALEN.CFG' Please refer to the documentation."}}),
      },
      {
          .name = "ScreenDirectoryMissing",
          .change =
              [](const BbsFixture& bbs) {
                bbs.writeNode({.SystemDir = "SF\\", .ScreenDir = "NOWHERE\\"});
              },
          .exitCode = 3,
          .console = consoleAfterTitle(
              reading,
              {{16, "Could NOT open the ASCII screen file. Please check the configuration file."},
               {17, "Make sure the filename you have specified is a valid DOS filename."},
               {18, "Korvalen tried to open: BULLET1"}}),
      },
      {
          .name = "AnsiScreenIsADirectory",
          .change =
              [](const BbsFixture& bbs) {
                bbs.writeConfig("BULLET1\r\nCOLOUR\r\nN\r\n0\r\nN\r\nN\r\nN\r\nN\r\n");
                fs::create_directory(bbs.screenDirectory() / "COLOUR.CLR");
              },
          .exitCode = 4,
          .console = consoleAfterTitle(
              reading,
              {{16, "Could Not open the ANSI Screen file. Please check the configuration file."},
               {17, "Make sure the filename you have specified is a valid DOS filename."},
               {18, "Korvalen tried to open: COLOUR"},
               {19, "Error 5: access denied."}}),
      },
      {
          .name = "NodeFileMissing",
          .change = [](const BbsFixture& bbs) { fs::remove(bbs.root() / kNodeFileName); },
          .exitCode = 5,
          .console = nodeStageEnd(std::string(12, ' ') +
                                  "Could NOT locate SFNODE.DAT in the current directory!"),
      },
      {
          .name = "SystemFileMissing",
          .change =
              [](const BbsFixture& bbs) { fs::remove(bbs.systemDirectory() / kSystemFileName); },
          .exitCode = 6,
          .console = nodeStageEnd("Could NOT locate the Sfsystem.dat file in the SF\\ directory!"),
      },
      {
          // 'SF' without its backslash joins into SFSFSYSTEM.DAT, which is not there.
          .name = "SystemDirWithoutItsBackslash",
          .change =
              [](const BbsFixture& bbs) {
                bbs.writeNode({.SystemDir = "SF", .ScreenDir = "SCREENS\\"});
              },
          .exitCode = 6,
          .console = nodeStageEnd("Could NOT locate the Sfsystem.dat file in the SF directory!"),
      },
      {
          .name = "EmptySystemDirWithoutTheSystemFileThere",
          .change =
              [](const BbsFixture& bbs) {
                bbs.writeNode({.SystemDir = "", .ScreenDir = "SCREENS\\"});
              },
          .exitCode = 6,
          .console = nodeStageEnd("Could NOT locate the Sfsystem.dat file in the  directory!"),
      },
      {
          .name = "SystemDirOnADriveNotMapped",
          .change =
              [](const BbsFixture& bbs) {
                bbs.writeNode({.SystemDir = "C:\\SF\\", .ScreenDir = "SCREENS\\"});
              },
          .exitCode = 6,
          .console =
              nodeStageEnd("Could NOT locate the Sfsystem.dat file in the C:\\SF\\ directory!"),
      },
      {
          // The files are on the emulated drive, but only drive D is mapped to it.
          .name = "SystemDirOnTheDriveOfAnotherLetter",
          .change = moveToDriveC,
          .environment = {"KORVALEN_DRIVE_D=emulated-c"},
          .exitCode = 6,
          .console = nodeStageEnd(
              "Could NOT locate the Sfsystem.dat file in the C:\\SPITFIRE\\ directory!"),
          .screens = "emulated-c/spitfire/screens",
      },
      {
          .name = "NodeFileEndsInAPartialRecord",
          .change = [](const BbsFixture& bbs) { cut(bbs.root() / kNodeFileName, 255); },
          .exitCode = 100,
          .console = consoleText({{1, "Runtime error 100 at 0002:0001."}}),
      },
      {
          .name = "SystemFileEndsInAPartialRecord",
          .change =
              [](const BbsFixture& bbs) { cut(bbs.systemDirectory() / kSystemFileName, 255); },
          .exitCode = 100,
          .console = consoleText({{1, "Runtime error 100 at 0002:0003."}}),
      },
      {
          .name = "UsersFileEndsInAPartialRecord",
          .change = [](const BbsFixture& bbs) { bbs.writeUsers(kUsers, std::string(70, 'x')); },
          .exitCode = 100,
          .console = consoleAfterTitle("SFUSERS.DAT File OPENED for Processing",
                                       {{14, kProgress + "Reading Record #14 of 13"},
                                        {15, "Runtime error 100 at 0006:0003."},
                                        {16, kProgress + "Omiting Record #6 New User"}}),
          .runErrorRow = 15,
      },
      {
          .name = "DiskFullDuringTheAsciiScreen",
          .fileSizeLimit = 600,
          .exitCode = 101,
          .console = consoleAfterTitle("   Creating ASCII screen.             ",
                                       {{14, kProgress + "Reading Record #13 of 13"},
                                        {15, kProgress + "Processing Zed"},
                                        {11, "Runtime error 101 at 0007:0002."},
                                        {16, kProgress + "Omiting Record #6 New User"}}),
          .runErrorRow = 11,
      },
      {
          // The plain screen fits under the limit and is replaced; the colour
          // one does not, and the good run's stays.
          .name = "DiskFullDuringTheAnsiScreen",
          .change =
              [](const BbsFixture& bbs) {
                bbs.writeUsers({kListed[0], kListed[1], kListed[2]});
              },
          .fileSizeLimit = 1500,
          .exitCode = 101,
          .console = consoleAfterTitle("   Creating ANSI screen.              ",
                                       {{11, "Runtime error 101 at 0008:0002."},
                                        {14, kProgress + "Reading Record #3 of 3"},
                                        {15, kProgress + "Processing Ren\u00e9 Dub\u00e9"}}),
          .runErrorRow = 11,
          .ascii = Layout{.filled = 3},
      },
  };
}

void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.name;
}

class EndToEnd : public testing::TestWithParam<RunCase> {};

TEST_P(EndToEnd, EndsWithItsCodeConsoleAndScreens) {
  const RunCase& c = GetParam();
  if (c.fileSizeLimit && !FileSizeLimit::kAvailable) GTEST_SKIP() << FileSizeLimit::kMissingReason;
  BbsFixture bbs;
  bbs.writeUsers(kUsers);
  ProgramResult good = bbs.run();
  ASSERT_EQ(good.exitCode, 0) << good.output;
  std::map<std::string, std::string> previous = bbs.snapshot();
  ASSERT_EQ(previous.count(kAsciiScreen) + previous.count(kAnsiScreen), 2u);

  if (c.change) c.change(bbs);
  std::map<std::string, std::string> before = bbs.snapshot();
  ProgramResult result;
  {
    std::optional<FileSizeLimit> limit;
    if (c.fileSizeLimit) limit.emplace(*c.fileSizeLimit);
    result = bbs.run(c.environment);
  }
  std::map<std::string, std::string> after = bbs.snapshot();

  EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
  EXPECT_EQ(cutRow(result.output, c.runErrorRow, kRunErrorLength), c.console);

  const std::string ascii = c.screens + "/BULLET1.BBS";
  const std::string ansi = c.screens + "/BULLET1.CLR";
  EXPECT_EQ(after[ascii],
            c.ascii ? screen_test::expectedAsciiScreen(*c.ascii) : previous[kAsciiScreen]);
  if (c.ansi) {
    // The expected screen's rows are whole and in row colours, so the
    // comparison also holds the written one to the layout's row count.
    std::string colourFaults;
    EXPECT_EQ(screen_test::maskedAnsiScreen(after[ansi], &colourFaults),
              screen_test::maskedAnsiScreen(screen_test::expectedAnsiScreen(*c.ansi)));
    EXPECT_EQ(colourFaults, "");
  } else {
    EXPECT_EQ(after[ansi], previous[kAnsiScreen]);
  }

  // Apart from the two screens, every file is as it was, and no other is there.
  for (auto* files : {&before, &after}) {
    files->erase(ascii);
    files->erase(ansi);
  }
  EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Runs, EndToEnd, testing::ValuesIn(runCases()),
                         [](const auto& param) { return std::string(param.param.name); });

// The example installation the demo runs on, in its DOS layout on a mapped
// drive C:, with its lower-case screen directory.
TEST(ExampleBbs, ListsItsTenMostRecentCallers) {
  ScratchDirectory drive;
  for (const ExampleFile& file : exampleBbsFiles()) {
    fs::create_directories((drive.path() / file.path).parent_path());
    writeFileBytes(drive.path() / file.path, std::string(file.bytes.begin(), file.bytes.end()));
  }
  fs::create_directories(drive.path() / kExampleScreenDirectory);
  const fs::path screens = drive.path() / kExampleScreenDirectory;

  ProgramResult result = runKorvalenIn(drive.path() / kExampleBbsDirectory,
                                       {"KORVALEN_DRIVE_C=" + drive.path().string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  // The sysop, the most recent caller, is missing from the rows below; the
  // level-5 user is left out too, though too old to be listed anyway.
  EXPECT_EQ(screenRow(result, 16), kProgress + "Omiting Record #19 Lenny Baxter");

  for (const ExampleFile& file : exampleBbsFiles()) {
    EXPECT_EQ(readFileBytes(drive.path() / file.path),
              std::string(file.bytes.begin(), file.bytes.end()))
        << file.path;
  }
  EXPECT_EQ(directoryNames(screens), (std::vector<std::string>{"BULLET1.BBS", "BULLET1.CLR"}));

  std::string plain = readFileBytes(screens / "BULLET1.BBS");
  std::vector<std::string> lines = screen_test::screenLines(plain);
  ASSERT_EQ(lines.size(), 17u) << plain;
  const std::string heading =
      std::string(9, ' ') +
      "The Last Ten Callers To The Korvalen Example BBS Were:" + std::string(8, ' ');
  EXPECT_EQ(lines[2], "  \xDB\xB3" + heading + "\xB3\xDB");
  EXPECT_NE(readFileBytes(screens / "BULLET1.CLR").find("\x1B[13A" + heading + "\r\n"),
            std::string::npos);

  const screen_test::Caller rows[10] = {
      {"Mandy Kessler", "Madison, WI", "Dec. 21st", "10:48 pm"},
      {"Marcus Ellery", "Duluth, MN", "Dec. 21st", "10:15 pm"},
      {"Sue Ann Liddell", "Mobile, AL", "Dec. 21st", " 9:09 pm"},
      {"Rusty Calhoun", "Amarillo, TX", "Dec. 21st", " 8:02 pm"},
      {"Jos\x82 N\xA3\xA4\x65z", "Sevilla, Espa\xA4\x61", "Dec. 21st", " 7:02 pm"},
      {"Chuck Ng", "Vancouver, BC", "Dec. 21st", " 5:17 pm"},
      {"Wendy Marchetti", "Providence, RI", "Dec. 21st", " 4:40 pm"},
      {"Walt Dubois", "Quebec City, QC", "Dec. 21st", " 2:59 pm"},
      {"Hal Jorgensen", "Anchorage, AK", "Dec. 21st", " 1:37 pm"},
      {"Nils Andersson", "Uppsala, Sweden", "Dec. 21st", "12:03 pm"},
  };
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(lines[screen_test::kAsciiLinesBeforeCallers + i],
              screen_test::asciiCallerLine(screen_test::rowContent(rows[i])))
        << "caller row " << i + 1;
  }
}

// A file of many blocks of records: the screen lists the ten most recent of
// the users kept, as a plain sort of the whole file finds them.
TEST(LargeBoard, ListsTheMostRecentCallers) {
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
  EXPECT_EQ(screenRow(result, 14), kProgress + "Reading Record #3000 of 3000");

  std::vector<const GeneratedUser*> kept;
  for (const GeneratedUser& user : users) {
    if (user.SecurityLevel != kGeneratedOmitLevel && user.Name != kGeneratedSysopName &&
        callStamp(user.LastSeenText) > 0) {
      kept.push_back(&user);
    }
  }
  std::stable_sort(kept.begin(), kept.end(), [](const GeneratedUser* a, const GeneratedUser* b) {
    return callStamp(a->LastSeenText) > callStamp(b->LastSeenText);
  });
  ASSERT_GE(kept.size(), 11u);
  ASSERT_NE(callStamp(kept[9]->LastSeenText), callStamp(kept[10]->LastSeenText));

  std::string screen = readFileBytes(bbs.screenDirectory() / "BULLETIN.BBS");
  std::size_t at = 0;
  for (int i = 0; i < 10; ++i) {
    CallValues values = makeCallValues(kept[i]->LastSeenText);
    BoundedText<22> name(kept[i]->Name.view());
    BoundedText<27> from(kept[i]->From.view());
    name.resize(22);
    from.resize(27);
    std::string row = std::string(name.view()) + " " + std::string(from.view()) + " " +
                      std::string(values.DateText.view()) + " " +
                      std::string(values.TimeText.view());
    at = screen.find(row, at);
    ASSERT_NE(at, std::string::npos) << "caller " << i + 1 << ": " << row;
  }
}

}  // namespace
