// POSIX only: a screen directory the run may not write to, as another user.
//
// A screen directory the BBS account cannot add files to (mode 555) with
// screens it can write (mode 666): the screens are rewritten in place, so the
// run still succeeds, keeps each screen's inode and leaves the directory as
// it was. A writable directory still gets replacements (new inodes), a
// screen that cannot be written still stops the run at the start-up check,
// and a disk that fills during the in-place write leaves the screen holding
// exactly the new screen's first bytes, as the README says.
//
// Permission bits do not stop root, so as root the tree is given to user
// nobody and the binary run by a child of this process that becomes nobody;
// the test process keeps its own identity.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "testing/bbs_fixture.h"
#include "testing/file_size_limit.h"
#include "testing/screen_rows.h"
#include "testing/test.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kBbsUser = 65534;  // nobody
constexpr gid_t kBbsGroup = 65534;
const std::string kAsciiScreen = "SCREENS/BULLET1.BBS";
const std::string kAnsiScreen = "SCREENS/BULLET1.CLR";

bool isRoot() {
  return ::geteuid() == 0;
}

// A board with users and the previous run's screens, mode 666.
void writeTree(const BbsFixture& bbs, std::string_view oldAscii, std::string_view oldAnsi) {
  bbs.writeUsers(test_bbs::kThreeUsers);
  writeFileBytes(bbs.root() / kAsciiScreen, oldAscii);
  writeFileBytes(bbs.root() / kAnsiScreen, oldAnsi);
  fs::permissions(bbs.root() / kAsciiScreen, fs::perms(0666));
  fs::permissions(bbs.root() / kAnsiScreen, fs::perms(0666));
}

// The screen directory in `mode` while it lives, and back to 0755 after, so
// the scratch tree can be removed.
class ScreenDirectoryMode {
 public:
  ScreenDirectoryMode(const BbsFixture& bbs, fs::perms mode) : path_(bbs.screenDirectory()) {
    fs::permissions(path_, mode);
  }
  ~ScreenDirectoryMode() { fs::permissions(path_, fs::perms(0755)); }
  ScreenDirectoryMode(const ScreenDirectoryMode&) = delete;
  ScreenDirectoryMode& operator=(const ScreenDirectoryMode&) = delete;

 private:
  fs::path path_;
};

// Runs the binary on `bbs` as the BBS account: from a child of this process,
// which takes on nobody's identity first when the tests run as root. A file
// size limit of `fileSizeLimit` bytes, when given, holds for that run alone.
ProgramResult runAsBbsUser(const BbsFixture& bbs, std::optional<rlim_t> fileSizeLimit = {}) {
  ScratchDirectory bin;
  fs::permissions(bin.path(), fs::perms(0755));
  fs::path binary = bin.path() / "korvalen";
  fs::copy_file(korvalenBinary(), binary);
  if (isRoot()) {
    EXPECT_EQ(::chown(bbs.root().c_str(), kBbsUser, kBbsGroup), 0);
    for (const auto& entry : fs::recursive_directory_iterator(bbs.root()))
      EXPECT_EQ(::chown(entry.path().c_str(), kBbsUser, kBbsGroup), 0);
  }
  // The limit is the run's alone: set in its child, and held there until
  // the binary takes the child's place.
  auto limitFileSize = [fileSizeLimit] {
    static std::optional<FileSizeLimit> limit;
    if (fileSizeLimit) limit.emplace(*fileSizeLimit);
    return true;
  };
  return runProgramAs(isRoot() ? kBbsUser : ::getuid(), isRoot() ? kBbsGroup : ::getgid(),
                      binary.string(), bbs.root(), {}, limitFileSize);
}

// The screens a good run writes on this board, from a tree it may replace
// them in: as this process (root runs only where root alone may write).
struct GoodScreens {
  std::string ascii;
  std::string ansi;
};
GoodScreens goodScreens() {
  BbsFixture reference;
  writeTree(reference, test_bbs::kOldAscii, test_bbs::kOldAnsi);
  fs::permissions(reference.root() / kAsciiScreen, fs::perms(0644));
  fs::permissions(reference.root() / kAnsiScreen, fs::perms(0644));
  ProgramResult result = reference.run();
  EXPECT_EQ(result.exitCode, 0) << result.output;
  return {readFileBytes(reference.root() / kAsciiScreen),
          readFileBytes(reference.root() / kAnsiScreen)};
}

ino_t inodeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_ino;
}

// The screen directory's entries (name, inode, mode) and its own time of
// change: a file made, removed or renamed there changes it.
std::string directoryState(const fs::path& directory) {
  struct stat st {};
  EXPECT_EQ(::stat(directory.c_str(), &st), 0);
  std::string state = std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::directory_iterator(directory)) {
    struct stat e {};
    ::lstat(entry.path().c_str(), &e);
    entries[entry.path().filename().string()] =
        std::to_string(e.st_ino) + " " + std::to_string(e.st_mode);
  }
  for (const auto& [name, what] : entries)
    state += "\n" + name + " " + what;
  return state;
}

const std::vector<std::string> kScreensOnly = {"BULLET1.BBS", "BULLET1.CLR"};

// Where the account may add files the screens are replaced (new inodes);
// where it may not, they are rewritten in place (same inodes, directory
// untouched). Either way both screens are the good run's, byte for byte,
// keep mode 666, and nothing else is left in the directory.
TEST(InPlaceScreenTest, RewrittenInPlaceOnlyWhereTheDirectoryTakesNoNewFile) {
  const GoodScreens good = goodScreens();
  struct Case {
    const char* name;
    fs::perms directoryMode;
    bool inPlace;
  } cases[] = {
      {"writable directory", fs::perms(0755), false},
      {"directory of mode 555", fs::perms(0555), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BbsFixture bbs;
    writeTree(bbs, test_bbs::kOldAscii, test_bbs::kOldAnsi);
    const ino_t asciiInode = inodeOf(bbs.root() / kAsciiScreen);
    const ino_t ansiInode = inodeOf(bbs.root() / kAnsiScreen);
    ScreenDirectoryMode mode(bbs, c.directoryMode);
    const std::string directoryBefore = directoryState(bbs.screenDirectory());
    auto bbsFilesBefore = bbs.bbsFiles();

    ProgramResult result = runAsBbsUser(bbs);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(readFileBytes(bbs.root() / kAsciiScreen), good.ascii);
    EXPECT_EQ(screen_test::maskedAnsiScreen(readFileBytes(bbs.root() / kAnsiScreen)),
              screen_test::maskedAnsiScreen(good.ansi));
    EXPECT_EQ(inodeOf(bbs.root() / kAsciiScreen) == asciiInode, c.inPlace);
    EXPECT_EQ(inodeOf(bbs.root() / kAnsiScreen) == ansiInode, c.inPlace);
    EXPECT_EQ(fs::status(bbs.root() / kAsciiScreen).permissions(), fs::perms(0666));
    EXPECT_EQ(fs::status(bbs.root() / kAnsiScreen).permissions(), fs::perms(0666));
    EXPECT_EQ(directoryNames(bbs.screenDirectory()), kScreensOnly);
    if (c.inPlace) {
      EXPECT_EQ(directoryState(bbs.screenDirectory()), directoryBefore);
    }
    EXPECT_EQ(bbs.bbsFiles(), bbsFilesBefore);
  }
}

// A disk that fills while a screen is rewritten in place (a file size limit
// of `limit` bytes): the run error of that screen's write, which says the
// screen is incomplete, and the screen torn as the README says: exactly the
// first `limit` bytes of the new screen, nothing of the old one (which was
// longer). A screen written before
// stays complete; one not reached yet keeps its old bytes.
TEST(InPlaceScreenTest, FullDiskLeavesTheNewScreensStartAndNothingOfTheOld) {
  const GoodScreens good = goodScreens();
  // The colour screen is cut where the plain one ends: past it, and not
  // inside a row's colour, which the masking could not then match.
  ASSERT_LT(good.ascii.size(), good.ansi.size());
  ASSERT_TRUE(screen_test::maskedAnsiScreen(good.ansi).starts_with(
      screen_test::maskedAnsiScreen(good.ansi.substr(0, good.ascii.size()))));
  const std::string oldAscii(good.ascii.size() + 100, 'A');
  const std::string oldAnsi(good.ansi.size() + 100, 'C');
  struct Case {
    const char* name;
    rlim_t limit;
    std::string message;
    std::string ascii;  // what each screen holds after
    std::string ansi;
  } cases[] = {
      {"plain screen", 600, "Runtime error 101 at 0007:0002.", good.ascii.substr(0, 600), oldAnsi},
      {"colour screen", good.ascii.size(), "Runtime error 101 at 0008:0002.", good.ascii,
       good.ansi.substr(0, good.ascii.size())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BbsFixture bbs;
    writeTree(bbs, oldAscii, oldAnsi);
    ScreenDirectoryMode mode(bbs, fs::perms(0555));
    const std::string directoryBefore = directoryState(bbs.screenDirectory());
    auto bbsFilesBefore = bbs.bbsFiles();

    ProgramResult result = runAsBbsUser(bbs, c.limit);
    EXPECT_EQ(result.exitCode, 101) << result.output;
    EXPECT_NE(screenRow(result, 11).find(c.message), std::string::npos) << result.output;
    EXPECT_EQ(screenRow(result, 12), "The screen was rewritten in place and is incomplete.")
        << result.output;
    EXPECT_EQ(readFileBytes(bbs.root() / kAsciiScreen), c.ascii);
    EXPECT_EQ(screen_test::maskedAnsiScreen(readFileBytes(bbs.root() / kAnsiScreen)),
              screen_test::maskedAnsiScreen(c.ansi));
    EXPECT_EQ(directoryState(bbs.screenDirectory()), directoryBefore);
    EXPECT_EQ(bbs.bbsFiles(), bbsFilesBefore);
  }
}

// In a directory that takes no new file, a screen that cannot be written
// (or is not there to be rewritten) still stops the run at the start-up
// check, with its exit code, and every file stays as it was.
TEST(InPlaceScreenTest, ScreenThatCannotBeWrittenInAReadOnlyDirectoryChangesNothing) {
  struct Case {
    const char* name;
    std::string screen;  // made read-only, or removed
    bool removed;
    int exitCode;
    std::string message;
  } cases[] = {
      {"read-only plain screen", kAsciiScreen, false, 3,
       "Could NOT open the ASCII screen file. Please check the configuration file."},
      {"read-only colour screen", kAnsiScreen, false, 4,
       "Could Not open the ANSI Screen file. Please check the configuration file."},
      {"no plain screen yet", kAsciiScreen, true, 3,
       "Could NOT open the ASCII screen file. Please check the configuration file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BbsFixture bbs;
    writeTree(bbs, test_bbs::kOldAscii, test_bbs::kOldAnsi);
    if (c.removed) {
      fs::remove(bbs.root() / c.screen);
    } else {
      fs::permissions(bbs.root() / c.screen, fs::perms(0444));
    }
    ScreenDirectoryMode mode(bbs, fs::perms(0555));
    const std::string directoryBefore = directoryState(bbs.screenDirectory());
    auto before = bbs.snapshot();

    ProgramResult result = runAsBbsUser(bbs);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    EXPECT_NE(screenRow(result, 16).find(c.message), std::string::npos) << result.output;
    EXPECT_EQ(bbs.snapshot(), before);
    EXPECT_EQ(directoryState(bbs.screenDirectory()), directoryBefore);
  }
}

}  // namespace
