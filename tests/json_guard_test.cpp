// --json FILE never writes over a file the run read or a screen it wrote,
// through the real binary on both hosts: FILE as each BBS file and each
// screen, under a second name (a hard link), in another case, through '..',
// as an absolute path and, on POSIX, through a symbolic link the run may
// follow. Each such run ends with exit 8 and says over what it would not
// write; the screens are written, the file keeps every byte and no temporary
// is left. An ordinary FILE beside the board's files is still written.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "bbsdata/records.h"
#include "config/settings.h"
#include "testing/bbs_fixture.h"
#include "testing/json_reader.h"
#include "testing/screen_rows.h"

namespace {

namespace fs = std::filesystem;

const UserFields kDave = {"Dave Kowalski", "Wichita, KS", "12-22-24 23:59", 10};

struct GuardCase {
  const char* name;
  // FILE, relative to the root; `absolute` puts the root's path before it.
  std::string jsonPath;
  // What the refusal names; empty where FILE is an ordinary file, written.
  std::string over = {};
  // What changes on the tree a good run has just written before the run
  // under test; a reason why it cannot be done here skips the case.
  std::function<std::string(const BbsFixture& bbs)> change = nullptr;
  bool absolute = false;
  // Symbolic links, which a Windows run never follows.
  bool posixOnly = false;
};

void PrintTo(const GuardCase& c, std::ostream* out) {
  *out << c.name;
}

// Gives `target` a second name, `link` (both relative to the root).
std::function<std::string(const BbsFixture&)> secondName(const std::string& target,
                                                         const std::string& link) {
  return [=](const BbsFixture& bbs) -> std::string {
    std::error_code error;
    fs::create_hard_link(bbs.root() / target, bbs.root() / link, error);
    return error ? "no hard link here: " + error.message() : "";
  };
}

const std::string kNode(kNodeFileName);
const std::string kConfig(kConfigFileName);
const std::string kSystem = "SF/" + std::string(kSystemFileName);
const std::string kUsers = "SF/" + std::string(kUsersFileName);
const std::string kAscii = "SCREENS/BULLET1.BBS";
const std::string kAnsi = "SCREENS/BULLET1.CLR";

// The user file as a copy from DOS has it, in lower case: the run finds it
// case-blind.
std::string lowerCaseUserFile(const BbsFixture& bbs) {
  fs::rename(bbs.systemDirectory() / kUsersFileName, bbs.systemDirectory() / "users.tmp");
  fs::rename(bbs.systemDirectory() / "users.tmp", bbs.systemDirectory() / "sfusers.dat");
  return "";
}

// The system file kept elsewhere, SF/SFSYSTEM.DAT a link to it.
std::string linkedSystemFile(const BbsFixture& bbs) {
  fs::create_directory(bbs.root() / "store");
  fs::rename(bbs.systemDirectory() / kSystemFileName, bbs.root() / "store" / "system.bin");
  fs::create_symlink("../store/system.bin", bbs.systemDirectory() / kSystemFileName);
  return "";
}

std::string linkedSystemDirectory(const BbsFixture& bbs) {
  fs::create_directory_symlink("SF", bbs.root() / "data");
  return "";
}

std::string linkToThePlainScreen(const BbsFixture& bbs) {
  fs::create_symlink("SCREENS/BULLET1.BBS", bbs.root() / "callers.json");
  return "";
}

std::vector<GuardCase> guardCases() {
  return {
      {.name = "NodeFile", .jsonPath = kNode, .over = "SFNODE.DAT"},
      {.name = "ConfigFile", .jsonPath = kConfig, .over = "KORVALEN.CFG"},
      {.name = "SystemFile", .jsonPath = kSystem, .over = "SFSYSTEM.DAT"},
      {.name = "UserFile", .jsonPath = kUsers, .over = "SFUSERS.DAT"},
      {.name = "PlainScreen", .jsonPath = kAscii, .over = "the .BBS screen"},
      {.name = "ColourScreen", .jsonPath = kAnsi, .over = "the .CLR screen"},
      {.name = "NodeFileHardLink",
       .jsonPath = "node.lnk",
       .over = "SFNODE.DAT",
       .change = secondName(kNode, "node.lnk")},
      {.name = "ConfigFileHardLinkElsewhere",
       .jsonPath = "SCREENS/config.lnk",
       .over = "KORVALEN.CFG",
       .change = secondName(kConfig, "SCREENS/config.lnk")},
      {.name = "SystemFileHardLink",
       .jsonPath = "system.lnk",
       .over = "SFSYSTEM.DAT",
       .change = secondName(kSystem, "system.lnk")},
      {.name = "UserFileHardLink",
       .jsonPath = "SF/users.lnk",
       .over = "SFUSERS.DAT",
       .change = secondName(kUsers, "SF/users.lnk")},
      // The screen the run replaces: its other name keeps the old bytes.
      {.name = "PlainScreenHardLink",
       .jsonPath = "plain.lnk",
       .over = "the .BBS screen",
       .change = secondName(kAscii, "plain.lnk")},
      {.name = "ColourScreenHardLink",
       .jsonPath = "SCREENS/colour.lnk",
       .over = "the .CLR screen",
       .change = secondName(kAnsi, "SCREENS/colour.lnk")},
      // Windows opens these as the same files; on POSIX each would be a new
      // file that a case-blind lookup takes for the board's file next time.
      {.name = "NodeFileInLowerCase", .jsonPath = "sfnode.dat", .over = "SFNODE.DAT"},
      {.name = "ConfigFileInMixedCase", .jsonPath = "Korvalen.Cfg", .over = "KORVALEN.CFG"},
      {.name = "SystemFileInLowerCase", .jsonPath = "SF/sfsystem.dat", .over = "SFSYSTEM.DAT"},
      {.name = "PlainScreenInLowerCase",
       .jsonPath = "SCREENS/bullet1.bbs",
       .over = "the .BBS screen"},
      {.name = "ColourScreenInMixedCase",
       .jsonPath = "SCREENS/Bullet1.Clr",
       .over = "the .CLR screen"},
      {.name = "UserFileStoredInLowerCase",
       .jsonPath = kUsers,
       .over = "SFUSERS.DAT",
       .change = lowerCaseUserFile},
      {.name = "NodeFileThroughDotDot", .jsonPath = "SF/../SFNODE.DAT", .over = "SFNODE.DAT"},
      {.name = "ColourScreenThroughDotDot",
       .jsonPath = "SF/../SCREENS/BULLET1.CLR",
       .over = "the .CLR screen"},
      {.name = "UserFileAbsolute", .jsonPath = kUsers, .over = "SFUSERS.DAT", .absolute = true},
      {.name = "UserFileThroughALinkedDirectory",
       .jsonPath = "data/SFUSERS.DAT",
       .over = "SFUSERS.DAT",
       .change = linkedSystemDirectory,
       .posixOnly = true},
      {.name = "PlainScreenThroughALink",
       .jsonPath = "callers.json",
       .over = "the .BBS screen",
       .change = linkToThePlainScreen,
       .posixOnly = true},
      {.name = "WhereTheSystemFilesLinkPoints",
       .jsonPath = "store/system.bin",
       .over = "SFSYSTEM.DAT",
       .change = linkedSystemFile,
       .posixOnly = true},
      // A new name beside the link, which a lookup of SFSYSTEM.DAT may take.
      {.name = "TheSystemFilesLinkInLowerCase",
       .jsonPath = "SF/sfsystem.dat",
       .over = "SFSYSTEM.DAT",
       .change = linkedSystemFile,
       .posixOnly = true},
      {.name = "AnOrdinaryFile", .jsonPath = "callers.json"},
      {.name = "AnOrdinaryFileBesideTheUserFile", .jsonPath = "SF/callers.json"},
  };
}

class JsonGuard : public testing::TestWithParam<GuardCase> {};

TEST_P(JsonGuard, NeverWritesOverTheRunsOwnFiles) {
  const GuardCase& c = GetParam();
#ifdef _WIN32
  if (c.posixOnly) GTEST_SKIP() << "a Windows run follows no symbolic link";
#endif
  BbsFixture bbs;
  bbs.writeUsers({kDave});
  ProgramResult good = bbs.run();
  ASSERT_EQ(good.exitCode, 0) << good.output;
  if (c.change) {
    std::string skipped = c.change(bbs);
    if (!skipped.empty()) GTEST_SKIP() << skipped;
  }
  const std::string path = c.absolute ? (bbs.root() / c.jsonPath).string() : c.jsonPath;
  std::map<std::string, std::string> before = bbs.snapshot();

  ProgramResult result = runProgramWithArguments(korvalenBinary(), {"--json", path}, bbs.root());

  std::map<std::string, std::string> after = bbs.snapshot();
  if (c.over.empty()) {
    EXPECT_EQ(result.exitCode, 0) << result.output;
    ASSERT_EQ(after.count(c.jsonPath), 1u);
    EXPECT_TRUE(readJson(after[c.jsonPath]).has_value()) << after[c.jsonPath];
    after.erase(c.jsonPath);
  } else {
    EXPECT_EQ(result.exitCode, 8) << result.output;
    EXPECT_EQ(screenRow(result, 18), "Will NOT write the JSON file over " + c.over + ".")
        << result.output;
    EXPECT_EQ(screenRow(result, 19), "The screens are written. Korvalen tried to write:");
    EXPECT_EQ(screenRow(result, 20), path.substr(0, 80));
  }
  // The screens are written anew (the plain one as it was, the same
  // callers; the colour one in new random colours); every other file, FILE
  // among them, keeps every byte, and no file is added.
  EXPECT_EQ(screen_test::maskedAnsiScreen(after[kAnsi]),
            screen_test::maskedAnsiScreen(before[kAnsi]));
  after.erase(kAnsi);
  before.erase(kAnsi);
  EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Paths, JsonGuard, testing::ValuesIn(guardCases()),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
