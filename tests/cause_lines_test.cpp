// The first mistakes of a new board, through the real binary: each ends with
// its stage's exit code and message as before, and the row below says what
// is wrong and what to do; nothing is created or changed. Both hosts tell the
// same causes; where Windows' own rules differ (variable names without case,
// no shell that expands '~', whole paths from a drive), a row says what
// Windows shows instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bbsdata/records.h"
#include "config/settings.h"
#include "testing/bbs_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string kSystemMissing =
    "Could NOT locate the Sfsystem.dat file in the C:\\SF\\ directory!";
const std::string kAsciiFailed =
    "Could NOT open the ASCII screen file. Please check the configuration file.";
const std::string kAnsiFailed =
    "Could Not open the ANSI Screen file. Please check the configuration file.";

struct CauseCase {
  const char* name;
  // The node file's two folders, on drive C (the tree's root) unless changed.
  NodeFields node = {.SystemDir = "C:\\SF\\", .ScreenDir = "C:\\SCREENS\\"};
  const char* config = "BULLET1\r\nBULLET1\r\n";
  std::vector<std::string> environment = {};
  int exitCode = 0;
  int row = 0;  // the message's first row
  std::string message = {};
  int causeRow = 0;
  // {ROOT} stands for where a whole host path starts: '/', or on Windows
  // the root of the tree's drive ("C:\\").
  std::string cause = {};
  // What Windows' rules make of the case instead: the environment to set
  // and the line it shows; or why the case cannot happen there.
  std::optional<std::vector<std::string>> windowsEnvironment = std::nullopt;
  std::optional<std::string> windowsCause = std::nullopt;
  const char* notOnWindows = nullptr;
};

// Where a whole host path starts on this host, for a tree at `root`.
std::string wholePathRoot(const fs::path& root) {
#ifdef _WIN32
  return root.string().substr(0, 3);
#else
  (void)root;
  return "/";
#endif
}

std::string withRoot(std::string text, const fs::path& root) {
  const std::size_t at = text.find("{ROOT}");
  return at == std::string::npos ? text : text.replace(at, 6, wholePathRoot(root));
}

std::vector<CauseCase> causeCases() {
  return {
      {.name = "DriveUnset",
       .exitCode = 6,
       .row = 10,
       .message = kSystemMissing,
       .causeRow = 11,
       .cause = "Drive C: is not mapped: set KORVALEN_DRIVE_C to the folder DOSBox mounts as C:."},
      {.name = "DriveWithAnUnexpandedTilde",
       .environment = {"KORVALEN_DRIVE_C=~/dosbox/c"},
       .exitCode = 6,
       .row = 10,
       .message = kSystemMissing,
       .causeRow = 11,
       .cause = "KORVALEN_DRIVE_C=~/dosbox/c: no shell expanded its ~: write $HOME instead.",
       .windowsCause = "KORVALEN_DRIVE_C=~/dosbox/c is no folder here: give its whole path, from "
                       "{ROOT}."},
      {.name = "DriveRelativeToNothing",
       .environment = {"KORVALEN_DRIVE_C=dosbox/c"},
       .exitCode = 6,
       .row = 10,
       .message = kSystemMissing,
       .causeRow = 11,
       .cause = "KORVALEN_DRIVE_C=dosbox/c is no folder here: give its whole path, from {ROOT}."},
      {.name = "DriveIsAFile",
       .environment = {"KORVALEN_DRIVE_C=KORVALEN.CFG"},
       .exitCode = 6,
       .row = 10,
       .message = kSystemMissing,
       .causeRow = 11,
       .cause = "KORVALEN_DRIVE_C=KORVALEN.CFG is not a folder: set it to DOSBox's C: folder."},
      {.name = "DriveFolderMissing",
       .environment = {"KORVALEN_DRIVE_C=/nonexistent/c"},
       .exitCode = 6,
       .row = 10,
       .message = kSystemMissing,
       .causeRow = 11,
       .cause = "KORVALEN_DRIVE_C=/nonexistent/c is missing: set it to DOSBox's C: folder.",
       .windowsEnvironment = {{"KORVALEN_DRIVE_C=C:\\nonexistent\\c"}},
       .windowsCause =
           "KORVALEN_DRIVE_C=C:\\nonexistent\\c is missing: set it to DOSBox's C: folder."},
      {// On Windows a path from the current drive's root is no whole one either.
       .name = "DriveRootedWithoutItsDrive",
       .environment = {"KORVALEN_DRIVE_C=\\dosbox\\c"},
       .exitCode = 6,
       .row = 10,
       .message = kSystemMissing,
       .causeRow = 11,
       .cause =
           "KORVALEN_DRIVE_C=\\dosbox\\c is no folder here: give its whole path, from {ROOT}."},
      {.name = "DriveVariableInLowerCase",
       .environment = {"KORVALEN_DRIVE_c=."},
       .exitCode = 6,
       .row = 10,
       .message = kSystemMissing,
       .causeRow = 11,
       .cause = "KORVALEN_DRIVE_c is set, but not KORVALEN_DRIVE_C: spell the name in capitals.",
       .notOnWindows = "Windows matches variable names without regard to case: it is the variable"},
      {.name = "StartOutsideTheDrive",
       .environment = {"KORVALEN_DRIVE_C=SF"},
       .exitCode = 6,
       .row = 10,
       .message = kSystemMissing,
       .causeRow = 11,
       .cause = "Started outside KORVALEN_DRIVE_C=SF: start in the BBS folder on C:."},
      {.name = "FolderNotOnTheDrive",
       .node = {.SystemDir = "C:\\DATA\\", .ScreenDir = "C:\\SCREENS\\"},
       .environment = {"KORVALEN_DRIVE_C=."},
       .exitCode = 6,
       .row = 10,
       .message = "Could NOT locate the Sfsystem.dat file in the C:\\DATA\\ directory!",
       .causeRow = 11,
       .cause = "C:\\DATA\\ is not in .: check KORVALEN_DRIVE_C and SFNODE.DAT."},
      {.name = "RootedFolderOffEveryDrive",
       .node = {.SystemDir = "\\SF\\", .ScreenDir = "SCREENS\\"},
       .exitCode = 6,
       .row = 10,
       .message = "Could NOT locate the Sfsystem.dat file in the \\SF\\ directory!",
       .causeRow = 11,
       .cause = "\\SF\\ needs a current drive: start korvalen on a mapped drive."},
      {.name = "ScreensOnADriveNotMapped",
       .node = {.SystemDir = "C:\\SF\\", .ScreenDir = "D:\\SCREENS\\"},
       .environment = {"KORVALEN_DRIVE_C=."},
       .exitCode = 3,
       .row = 16,
       .message = kAsciiFailed,
       .causeRow = 19,
       .cause = "Drive D: is not mapped: set KORVALEN_DRIVE_D to the folder DOSBox mounts as D:."},
      {.name = "ScreenFolderMissing",
       .node = {.SystemDir = "C:\\SF\\", .ScreenDir = "C:\\TEXT\\"},
       .environment = {"KORVALEN_DRIVE_C=."},
       .exitCode = 3,
       .row = 16,
       .message = kAsciiFailed,
       .causeRow = 19,
       .cause = "Error 3: path not found, in C:\\TEXT\\: make it, or mend SFNODE.DAT."},
      {.name = "EmptyFirstLine",
       .config = "\r\nBULLET1\r\n",
       .environment = {"KORVALEN_DRIVE_C=."},
       .exitCode = 3,
       .row = 16,
       .message = kAsciiFailed,
       .causeRow = 19,
       .cause = "Line 1 of KORVALEN.CFG is empty: write the screen's name there, as BULLET1."},
      {.name = "OneLineConfiguration",
       .config = "BULLET1\r\n",
       .environment = {"KORVALEN_DRIVE_C=."},
       .exitCode = 4,
       .row = 16,
       .message = kAnsiFailed,
       .causeRow = 19,
       .cause = "Line 2 of KORVALEN.CFG is empty: write the screen's name there, as BULLET1."},
      {.name = "NoDosName",
       .config = "BULL.1\r\nBULLET1\r\n",
       .environment = {"KORVALEN_DRIVE_C=."},
       .exitCode = 3,
       .row = 16,
       .message = kAsciiFailed,
       .causeRow = 19,
       .cause = "Line 1 of KORVALEN.CFG is no DOS name: use letters and digits, as BULLET1."},
  };
}

class CauseLine : public testing::TestWithParam<CauseCase> {};

TEST_P(CauseLine, StandsBelowTheMessageAndChangesNothing) {
  const CauseCase& c = GetParam();
  std::vector<std::string> environment = c.environment;
  std::string cause = c.cause;
#ifdef _WIN32
  if (c.notOnWindows != nullptr) GTEST_SKIP() << c.notOnWindows;
  environment = c.windowsEnvironment.value_or(environment);
  cause = c.windowsCause.value_or(cause);
#endif
  BbsFixture bbs;
  bbs.writeUsers(test_bbs::kThreeUsers);
  bbs.writeNode(c.node);
  bbs.writeConfig(c.config);
  const auto before = bbs.snapshot();
  ProgramResult result = bbs.run(environment);
  cause = withRoot(cause, bbs.root());
  EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
  EXPECT_EQ(screenRow(result, c.row).find(c.message), 0u) << result.output;
  EXPECT_EQ(screenRow(result, c.causeRow), cause) << result.output;
  EXPECT_LE(cause.size(), 79u);
  EXPECT_EQ(bbs.snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Mistakes, CauseLine, testing::ValuesIn(causeCases()),
                         [](const auto& param) { return std::string(param.param.name); });

#ifdef _WIN32
// Windows matches variable names without regard to case: a lower-case
// KORVALEN_DRIVE_c maps drive C as the capitals do.
TEST(CauseLineTest, AVariableInLowerCaseMapsTheDriveOnWindows) {
  BbsFixture bbs;
  bbs.writeUsers(test_bbs::kThreeUsers);
  bbs.writeNode({.SystemDir = "C:\\SF\\", .ScreenDir = "C:\\SCREENS\\"});
  ProgramResult result = bbs.run({"KORVALEN_DRIVE_c=."});
  EXPECT_EQ(result.exitCode, 0) << result.output;
}

// An unset drive is the Windows drive itself: a file missing in a folder
// that is there gets its message alone, as on any drive.
TEST(CauseLineTest, AFileMissingOnTheWindowsDriveItselfHasNoCause) {
  BbsFixture bbs;
  bbs.writeUsers(test_bbs::kThreeUsers);
  bbs.writeNode({.SystemDir = "C:\\WINDOWS\\", .ScreenDir = "SCREENS\\"});
  ProgramResult result = bbs.run();
  EXPECT_EQ(result.exitCode, 6) << result.output;
  EXPECT_EQ(screenRow(result, 10),
            "Could NOT locate the Sfsystem.dat file in the C:\\WINDOWS\\ directory!");
  EXPECT_EQ(screenRow(result, 11), "") << result.output;
}
#endif

// Whether `line` is `before` + `path` + `after`, the path cut in its middle
// to "..." where the whole would pass 79 columns.
bool namesThePath(const std::string& line, const std::string& before, const std::string& path,
                  const std::string& after) {
  if (line == before + path + after) return line.size() <= 79;
  if (line.size() > 79 || !line.starts_with(before) || !line.ends_with(after)) return false;
  const std::string middle = line.substr(before.size(), line.size() - before.size() - after.size());
  const std::size_t cut = middle.find("...");
  return cut != std::string::npos && path.starts_with(middle.substr(0, cut)) &&
         path.ends_with(middle.substr(cut + 3));
}

// Started in the wrong folder, or without KORVALEN.CFG: the cause names the
// host folder the run started in.
TEST(CauseLineTest, NamesTheStartFolder) {
  BbsFixture bbs;
  bbs.writeUsers(test_bbs::kThreeUsers);
  const auto before = bbs.snapshot();
  ProgramResult wrongFolder = runKorvalenIn(bbs.systemDirectory());
  EXPECT_EQ(wrongFolder.exitCode, 5) << wrongFolder.output;
  EXPECT_EQ(screenRow(wrongFolder, 10),
            std::string(12, ' ') + "Could NOT locate SFNODE.DAT in the current directory!");
  EXPECT_TRUE(namesThePath(screenRow(wrongFolder, 11), "No SFNODE.DAT in ",
                           bbs.systemDirectory().string(),
                           ": run korvalen where SFNODE.DAT and KORVALEN.CFG are."))
      << wrongFolder.output;

  fs::remove(bbs.root() / kConfigFileName);
  ProgramResult noConfig = bbs.run();
  EXPECT_EQ(noConfig.exitCode, 2) << noConfig.output;
  EXPECT_TRUE(namesThePath(screenRow(noConfig, 14), "No KORVALEN.CFG in ", bbs.root().string(),
                           ": write its lines there (README: KORVALEN.CFG)."))
      << noConfig.output;
  auto after = bbs.snapshot();
  after.emplace(std::string(kConfigFileName), before.at(std::string(kConfigFileName)));
  EXPECT_EQ(after, before);
}

// A configuration saved with a byte-order mark (as Notepad saves UTF-8)
// names the screens it would name without one.
TEST(CauseLineTest, AByteOrderMarkIsNoPartOfTheFirstName) {
  BbsFixture bbs;
  bbs.writeUsers(test_bbs::kThreeUsers);
  bbs.writeConfig(
      "\xEF\xBB\xBF"
      "BULLET1\r\nBULLET1\r\n");
  ProgramResult result = bbs.run();
  EXPECT_EQ(result.exitCode, 0) << result.output;
  std::vector<std::string> screens;
  for (const auto& entry : fs::directory_iterator(bbs.screenDirectory()))
    screens.push_back(entry.path().filename().string());
  std::sort(screens.begin(), screens.end());
  EXPECT_EQ(screens, (std::vector<std::string>{"BULLET1.BBS", "BULLET1.CLR"}));
}

}  // namespace
