// Linux only: file size limits (setrlimit), a tmpfs mount and runs as another user.
//
// Faults the program meets on a real host, through the real binary on BBS
// trees on disk: a disk that fills while a screen is written, something other
// than a file under a BBS file's name, BBS files and directories it may only
// read, screens it may not write, and names that reach past their own file.
// Each run must end with its message and exit code, change no BBS file, and
// leave the previous screens whole with no temporary file beside them.
//
// Permission bits do not stop root, so as root the runs that depend on them
// go as user nobody (runAsOrdinaryUser). A real small file system is mounted
// only where this process may mount one; elsewhere that test is skipped, and
// the file size limit stands in for a full disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bbsdata/records.h"
#include "config/settings.h"
#include "testing/bbs_fixture.h"
#include "testing/file_size_limit.h"
#include "testing/screen_rows.h"

namespace {

namespace fs = std::filesystem;

const std::string kAsciiScreen = "SCREENS/BULLET1.BBS";
const std::string kAnsiScreen = "SCREENS/BULLET1.CLR";
using test_bbs::kOldAnsi;
using test_bbs::kOldAscii;

using test_bbs::kThreeUsers;

// A tree with users and the previous run's screens, which a failed run must keep.
void writeTree(const BbsFixture& bbs) {
  bbs.writeUsers(kThreeUsers);
  writeFileBytes(bbs.root() / kAsciiScreen, kOldAscii);
  writeFileBytes(bbs.root() / kAnsiScreen, kOldAnsi);
}

bool shows(const ProgramResult& result, int row, const std::string& text) {
  return screenRow(result, row).find(text) != std::string::npos;
}

constexpr uid_t kNobody = 65534;
constexpr gid_t kNobodyGroup = 65534;

// Runs the program in `bbs` with an ordinary user's permissions. As root the
// tree is handed to nobody first, and nobody runs a copy of the binary, since
// the build directory may be out of its reach; only that run changes its
// identity, never this process. Entries `staysRoots` picks are left root's.
ProgramResult runAsOrdinaryUser(const BbsFixture& bbs,
                                const std::function<bool(const fs::path&)>& staysRoots = {}) {
  if (::geteuid() != 0) return bbs.run();
  ScratchDirectory bin;
  fs::permissions(bin.path(), fs::perms(0755));
  fs::path binary = bin.path() / "korvalen";
  fs::copy_file(korvalenBinary(), binary);
  EXPECT_EQ(::chown(bbs.root().c_str(), kNobody, kNobodyGroup), 0);
  for (const auto& entry : fs::recursive_directory_iterator(bbs.root())) {
    if (!staysRoots || !staysRoots(entry.path())) {
      EXPECT_EQ(::chown(entry.path().c_str(), kNobody, kNobodyGroup), 0);
    }
  }
  return runProgramAs(kNobody, kNobodyGroup, binary.string(), bbs.root());
}

// Takes write permission from paths while it lives; gives it back to their
// owner after, so the scratch tree can be removed.
class WithoutWritePermission {
 public:
  explicit WithoutWritePermission(std::vector<fs::path> paths) : paths_(std::move(paths)) {
    for (const fs::path& path : paths_) {
      fs::permissions(path,
                      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
    }
  }
  ~WithoutWritePermission() {
    for (const fs::path& path : paths_)
      fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
  }
  WithoutWritePermission(const WithoutWritePermission&) = delete;
  WithoutWritePermission& operator=(const WithoutWritePermission&) = delete;

 private:
  std::vector<fs::path> paths_;
};

// A tmpfs of `bytes` on `directory` while it lives, if this process may mount one.
class SmallFileSystem {
 public:
  SmallFileSystem(const fs::path& directory, long bytes) : directory_(directory) {
    // A new tmpfs's root is 1777; a screen directory others may write is one
    // a run as root refuses to write into.
    std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    mounted_ = ::mount("tmpfs", directory.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                       options.c_str()) == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(directory_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool mounted() const { return mounted_; }

 private:
  fs::path directory_;
  bool mounted_ = false;
};

// A screen directory on a file system of two pages: the old screens fill it
// (an empty old plain screen takes no page), so the screen that needs the
// last page finds the disk full. Each screen needs one page.
TEST(FaultProgramTest, FullSmallFileSystemKeepsThePreviousScreen) {
  const long page = ::sysconf(_SC_PAGESIZE);
  struct Case {
    const char* name;
    std::string oldAscii;
    bool asciiWritten;
    std::string message;
  } cases[] = {
      {"plain screen", std::string(kOldAscii), false, "Runtime error 101 at 0007:0002."},
      {"colour screen", "", true, "Runtime error 101 at 0008:0002."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BbsFixture bbs;
    bbs.writeUsers(kThreeUsers);
    SmallFileSystem small(bbs.screenDirectory(), 2 * page);
    if (!small.mounted()) GTEST_SKIP() << "this host does not let the tests mount a tmpfs";
    writeFileBytes(bbs.root() / kAsciiScreen, c.oldAscii);
    writeFileBytes(bbs.root() / kAnsiScreen, kOldAnsi);
    auto before = bbs.snapshot();

    ProgramResult result = bbs.run();
    EXPECT_EQ(result.exitCode, 101) << result.output;
    EXPECT_TRUE(shows(result, 11, c.message)) << result.output;
    auto after = bbs.snapshot();
    EXPECT_EQ(after[kAnsiScreen], kOldAnsi);
    if (c.asciiWritten) {
      EXPECT_NE(after[kAsciiScreen], c.oldAscii);
      after[kAsciiScreen] = c.oldAscii;
    }
    EXPECT_EQ(after, before);  // no temporary left, no BBS file changed
  }
}

// The sync of the screen folder after both screens are in place fails with
// an I/O error, injected by strace into the third fsync (the screens' own
// come first): a run error, never exit 0, with both new screens whole and
// nothing else changed.
TEST(FaultProgramTest, FailedFolderSyncIsARunErrorWithTheScreensWhole) {
  if (!fs::exists("/usr/bin/strace")) GTEST_SKIP() << "strace, which injects the fault, is missing";
  BbsFixture good;
  writeTree(good);
  ASSERT_EQ(good.run().exitCode, 0);
  BbsFixture bbs;
  writeTree(bbs);
  auto before = bbs.snapshot();

  ProgramResult result =
      runProgramWithArguments("/usr/bin/strace",
                              {"-f", "-o", "/dev/null", "-e", "trace=fsync", "-e",
                               "inject=fsync:error=EIO:when=3", korvalenBinary()},
                              // A sanitized build's leak check cannot run under a tracer.
                              bbs.root(), {"ASAN_OPTIONS=detect_leaks=0"});
  if (result.output.find("ptrace") != std::string::npos) {
    GTEST_SKIP() << "strace may not trace here: " << result.output;
  }
  EXPECT_EQ(result.exitCode, 101) << result.output;
  EXPECT_TRUE(shows(result, 11, "Runtime error 101 at 000A:0001.")) << result.output;
  auto after = bbs.snapshot();
  EXPECT_EQ(after[kAsciiScreen], good.snapshot()[kAsciiScreen]);
  // The rows' colours are random.
  EXPECT_EQ(screen_test::maskedAnsiScreen(after[kAnsiScreen]),
            screen_test::maskedAnsiScreen(good.snapshot()[kAnsiScreen]));
  before[kAsciiScreen] = after[kAsciiScreen];
  before[kAnsiScreen] = after[kAnsiScreen];
  EXPECT_EQ(after, before);  // no temporary left, no BBS file changed
}

// A write past the file size limit must fail, and the run report it, even
// when the process starts with SIGXFSZ at its default, which would kill it.
TEST(FaultProgramTest, FileSizeLimitIsAFailedWriteNotASignal) {
  BbsFixture bbs;
  writeTree(bbs);
  auto before = bbs.snapshot();
  ProgramResult result;
  {
    FileSizeLimit limit(600);
    std::signal(SIGXFSZ, SIG_DFL);  // the run must ignore it itself
    result = bbs.run();
  }
  EXPECT_EQ(result.exitCode, 101) << result.output;
  EXPECT_TRUE(shows(result, 11, "Runtime error 101 at 0007:0002.")) << result.output;
  EXPECT_EQ(bbs.snapshot(), before);
}

// Each BBS file, with the message its stage shows when it cannot be opened,
// on which row, and the exit code.
struct BbsFileFailure {
  std::string path;
  int exitCode;
  int row;
  std::string message;
};
const BbsFileFailure kBbsFileFailures[] = {
    {std::string(kNodeFileName), 5, 10, "Could NOT locate SFNODE.DAT in the current directory!"},
    {"SF/" + std::string(kSystemFileName), 6, 10,
     "Could NOT locate the Sfsystem.dat file in the SF\\ directory!"},
    {std::string(kConfigFileName), 2, 13,
     "Could NOT locate 'KORVALEN.CFG' Please refer to the documentation."},
    {"SF/" + std::string(kUsersFileName), 1, 15, "Could not locate the SF\\SFUSERS.DAT file!"},
};

// A directory under a BBS file's name is not opened, as DOS would not open
// it: the stage's own message and exit code, rather than records read from
// it or, where a directory's length is 0, an empty user file; the line below
// says that access was denied, since something is there.
TEST(FaultProgramTest, DirectoryInABbsFilesPlaceIsNotOpened) {
  for (const BbsFileFailure& c : kBbsFileFailures) {
    SCOPED_TRACE(c.path);
    BbsFixture bbs;
    writeTree(bbs);
    fs::remove(bbs.root() / c.path);
    fs::create_directory(bbs.root() / c.path);
    auto before = bbs.snapshot();
    ProgramResult result = bbs.run();
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    EXPECT_TRUE(shows(result, c.row, c.message)) << result.output;
    EXPECT_EQ(screenRow(result, c.row + 1), "Error 5: access denied.") << result.output;
    EXPECT_EQ(bbs.snapshot(), before);
  }
}

// A BBS file that is there but may not be read is no missing file: its
// stage's message and exit code stay, and the line below names the cause.
TEST(FaultProgramTest, AnUnreadableBbsFileSaysWhy) {
  for (const BbsFileFailure& c : kBbsFileFailures) {
    SCOPED_TRACE(c.path);
    BbsFixture bbs;
    writeTree(bbs);
    // Taken while the file may be read, so an ordinary user can take it too.
    auto before = bbs.snapshot();
    fs::permissions(bbs.root() / c.path, fs::perms::none);
    ProgramResult result = runAsOrdinaryUser(bbs);
    EXPECT_EQ(fs::status(bbs.root() / c.path).permissions(), fs::perms::none);
    fs::permissions(bbs.root() / c.path, fs::perms(0644));
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    EXPECT_TRUE(shows(result, c.row, c.message)) << result.output;
    EXPECT_EQ(screenRow(result, c.row + 1), "Error 5: access denied.") << result.output;
    EXPECT_EQ(bbs.snapshot(), before);
  }
}

// Standard output that takes nothing (/dev/full: a log on a full disk): the
// run's final screen, with its message, and its exit code come out once on
// standard error instead, and the run ends as it would have.
TEST(FaultProgramTest, ADeadConsoleLeavesTheRunsEndOnStandardError) {
  struct Case {
    const char* name;
    bool withConfig;
    int exitCode;
    std::string message;
  } cases[] = {
      {"a good run", true, 0, "Creating ANSI screen.     DONE!"},
      {"no KORVALEN.CFG", false, 2, "Could NOT locate 'KORVALEN.CFG'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BbsFixture bbs;
    writeTree(bbs);
    if (!c.withConfig) fs::remove(bbs.root() / kConfigFileName);
    ProgramResult result = runProgramPrepared(korvalenBinary(), {}, bbs.root(), {}, [] {
      int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
      return full >= 0 && ::dup2(full, STDOUT_FILENO) == STDOUT_FILENO;
    });
    // Only standard error reaches the test.
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    const std::string exitLine =
        "korvalen: standard output failed; exit code " + std::to_string(c.exitCode) + ".\n";
    EXPECT_TRUE(result.output.ends_with(exitLine)) << result.output;
    std::size_t message = result.output.find(c.message);
    EXPECT_NE(message, std::string::npos) << result.output;
    EXPECT_EQ(result.output.find(c.message, message + 1), std::string::npos) << result.output;
  }
}

// With few file descriptors to be had, an open fails for want of one, which
// the stage names below its message, and nothing is written. The run is
// tried from the fewest descriptors up until it succeeds: with the system
// files six directories down, whose walk holds a descriptor for each (more
// than a run as root holds to check the start directory's chain), the node
// file runs short first, then the system file.
TEST(FaultProgramTest, FewFileDescriptorsAreNamedAsTheCause) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizers' runtime in the binary wants descriptors of its own, and "
                  "reports a fault where it finds none";
#endif
#ifdef KORVALEN_EMULATED
  GTEST_SKIP() << "the emulator the program runs under holds descriptors of its own under the "
                  "same limit";
#endif
  const struct {
    int exitCode;
    int row;
    std::string message;
  } stages[] = {
      {5, 10, "Could NOT locate SFNODE.DAT in the current directory!"},
      {6, 10, "Could NOT locate the Sfsystem.dat file in the SF\\A\\B\\C\\D\\E\\ directory!"},
      {2, 13, "Could NOT locate 'KORVALEN.CFG' Please refer to the documentation."},
      {1, 15, "Could not locate the SF\\A\\B\\C\\D\\E\\SFUSERS.DAT file!"},
  };
  std::set<int> exitCodes;
  for (unsigned limit = 3; limit <= 64 && exitCodes.count(0) == 0; ++limit) {
    SCOPED_TRACE(limit);
    BbsFixture bbs;
    writeTree(bbs);
    const fs::path deep = bbs.systemDirectory() / "A" / "B" / "C" / "D" / "E";
    fs::create_directories(deep);
    fs::rename(bbs.systemDirectory() / kSystemFileName, deep / kSystemFileName);
    fs::rename(bbs.systemDirectory() / kUsersFileName, deep / kUsersFileName);
    bbs.writeNode({.SystemDir = "SF\\A\\B\\C\\D\\E\\", .ScreenDir = "SCREENS\\"});
    auto before = bbs.snapshot();
    ProgramResult result = runProgramPrepared(korvalenBinary(), {}, bbs.root(), {}, [limit] {
      // Standard input, output and error alone are open: the rest of the
      // limit is the run's.
      ::close_range(3, ~0u, 0);
      rlimit files;
      ::getrlimit(RLIMIT_NOFILE, &files);
      files.rlim_cur = limit;
      return ::setrlimit(RLIMIT_NOFILE, &files) == 0;
    });
    exitCodes.insert(result.exitCode);
    for (const auto& stage : stages) {
      if (result.exitCode != stage.exitCode) continue;
      EXPECT_TRUE(shows(result, stage.row, stage.message)) << result.output;
      EXPECT_EQ(screenRow(result, stage.row + 1), "Error 4: too many open files.") << result.output;
    }
    if (result.exitCode != 0) {
      EXPECT_EQ(bbs.snapshot(), before);
    }
  }
  EXPECT_EQ(exitCodes.count(5), 1u);
  EXPECT_EQ(exitCodes.count(6), 1u);
  EXPECT_EQ(exitCodes.count(0), 1u);
}

// The program only reads the BBS files, so it needs no write permission on
// them, on their directories or on the directory it runs in.
TEST(FaultProgramTest, ReadOnlyBbsFilesAndDirectoriesStillRun) {
  BbsFixture reference;
  writeTree(reference);
  ProgramResult good = reference.run();
  ASSERT_EQ(good.exitCode, 0) << good.output;

  BbsFixture bbs;
  writeTree(bbs);
  auto before = bbs.bbsFiles();
  WithoutWritePermission readOnly({
      bbs.root() / kNodeFileName,
      bbs.root() / kConfigFileName,
      bbs.systemDirectory() / kSystemFileName,
      bbs.systemDirectory() / kUsersFileName,
      bbs.systemDirectory(),
      bbs.root(),
  });
  ProgramResult result = runAsOrdinaryUser(bbs);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(bbs.bbsFiles(), before);
  EXPECT_EQ(readFileBytes(bbs.root() / kAsciiScreen),
            readFileBytes(reference.root() / kAsciiScreen));
  EXPECT_EQ(readFileBytes(bbs.root() / kAnsiScreen).size(),
            readFileBytes(reference.root() / kAnsiScreen).size());
}

// A screen that cannot be written stops the run at the configuration check,
// before anything is written: exit 3 for the plain screen, 4 for the colour
// one, the cause below the message, and every file as it was.
TEST(FaultProgramTest, ScreensThatCannotBeWrittenChangeNothing) {
  const std::string refused = "Error 5: access denied, in SCREENS\\: let this account write there.";
  struct Case {
    const char* name;
    std::function<std::vector<fs::path>(const BbsFixture&)> change;  // paths to make read-only
    int exitCode;
    std::string message;
    std::string cause;
  } cases[] = {
      {"read-only screen directory and screens",
       [](const BbsFixture& bbs) {
         return std::vector<fs::path>{bbs.screenDirectory(), bbs.root() / kAsciiScreen,
                                      bbs.root() / kAnsiScreen};
       },
       3, "Could NOT open the ASCII screen file. Please check the configuration file.", refused},
      {"read-only screen directory without screens",
       [](const BbsFixture& bbs) {
         fs::remove(bbs.root() / kAsciiScreen);
         fs::remove(bbs.root() / kAnsiScreen);
         return std::vector<fs::path>{bbs.screenDirectory()};
       },
       3, "Could NOT open the ASCII screen file. Please check the configuration file.", refused},
      {"a file in the screen directory's place",
       [](const BbsFixture& bbs) {
         fs::remove_all(bbs.screenDirectory());
         writeFileBytes(bbs.screenDirectory(), "not a directory");
         return std::vector<fs::path>{};
       },
       3, "Could NOT open the ASCII screen file. Please check the configuration file.",
       "Error 3: path not found, in SCREENS\\: make it, or mend SFNODE.DAT."},
      {"read-only colour screen",
       [](const BbsFixture& bbs) { return std::vector<fs::path>{bbs.root() / kAnsiScreen}; }, 4,
       "Could Not open the ANSI Screen file. Please check the configuration file.", refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BbsFixture bbs;
    writeTree(bbs);
    WithoutWritePermission readOnly(c.change(bbs));
    auto before = bbs.snapshot();
    ProgramResult result = runAsOrdinaryUser(bbs);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    EXPECT_TRUE(shows(result, 16, c.message)) << result.output;
    EXPECT_TRUE(shows(result, 18, "Korvalen tried to open: BULLET1")) << result.output;
    EXPECT_EQ(screenRow(result, 19), c.cause) << result.output;
    EXPECT_EQ(bbs.snapshot(), before);
  }
}

// Screens root owns, in a screen directory the account may write, are no
// screens the account may replace: exit 3, and the cause names the folder.
TEST(FaultProgramTest, ScreensOwnedByRootAreRefusedWithTheirFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give the screens to root";
  BbsFixture bbs;
  writeTree(bbs);
  auto before = bbs.snapshot();
  ProgramResult result = runAsOrdinaryUser(
      bbs, [&bbs](const fs::path& entry) { return entry.parent_path() == bbs.screenDirectory(); });
  EXPECT_EQ(result.exitCode, 3) << result.output;
  EXPECT_TRUE(shows(result, 16, "Could NOT open the ASCII screen file.")) << result.output;
  EXPECT_EQ(screenRow(result, 19),
            "Error 5: access denied, in SCREENS\\: let this account write there.")
      << result.output;
  EXPECT_EQ(bbs.snapshot(), before);
}

// A NUL in the screen directory or a screen name would end the host's name
// there: cut at it, each of these names a BBS file or another file than the
// screen. Such a name names no file, and the run stops before writing.
TEST(FaultProgramTest, NamesCannotReachPastTheirFile) {
  using namespace std::string_literals;
  struct Case {
    std::string screenDir;
    std::string config;
    int exitCode;
  } cases[] = {
      {"SF\\SFUSERS", ".DAT\0\r\nBULLET1\r\nN\r\n0\r\n"s, 3},
      {"SF\\SFSYSTEM.DAT\0"s, std::string(kPlainConfig), 3},
      {"SCREENS\\", "BULLET1\r\nOTHER\0\r\nN\r\n0\r\n"s, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screenDir);
    BbsFixture bbs;
    writeTree(bbs);
    bbs.writeNode({.SystemDir = "SF\\", .ScreenDir = c.screenDir});
    bbs.writeConfig(c.config);
    auto before = bbs.snapshot();
    ProgramResult result = bbs.run();
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    EXPECT_EQ(bbs.snapshot(), before);
  }
}

}  // namespace
