/*
 * Runs the two screen stages against injected failures and against real files, and checks what is
 * left behind: exit code, console text, screen bytes and the list of file names. The fault cases
 * arm a fake file system first and then run the stages in their usual order up to the one that
 * should stop. The host tests repeat a success and a full disk in a scratch directory, so the
 * fake's behaviour is matched by the host's.
 */
#include "run/screen_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/host_errors.h"
#include "host/host_files.h"
#include "run/stages.h"
#include "testing/file_size_limit.h"
#include "testing/program_runner.h"
#include "testing/run_fixture.h"
#include "testing/test.h"

namespace {

using namespace screen_test;

// Taken from the errno mapping, not written as a literal, so the full-disk cases also pin that
// mapping: ENOSPC on a write has to come out as 101 for their exit codes to match.
const int kDiskFull = error_number::errorNumberFromErrno(ENOSPC, error_number::Operation::kWrite);

// Searches one row at a time, rows counted from 1, so a message broken over two rows would not be
// found.
bool consoleShows(const Console& console, std::string_view text) {
  for (int row = 1; row <= Console::kRows; ++row) {
    if (console.rowText(row).find(text) != std::string_view::npos) return true;
  }
  return false;
}

// One injected failure: `fault` arms the fake file system before a stage runs, and the rest says
// which stage must stop and with what. `message` need only be part of a console row.
struct FaultCase {
  const char* name;
  std::function<void(FaultyFileSystem&)> fault;
  bool failAnsi;  // else the plain screen fails
  int exitCode;
  const char* message;
};

class ScreenFault : public testing::TestWithParam<FaultCase> {};

// A failure anywhere in writing a screen stops the run with its error number
// and leaves the old screen whole, with no temporary file beside it.
TEST_P(ScreenFault, StopsAndKeepsTheOldScreen) {
  const FaultCase& c = GetParam();
  ScreenRun screen({10, 10, false, false, false});
  c.fault(screen.faulty);
  Status status = writeAsciiScreen(screen.run, screen.run.config, screen.run.scan);
  // A colour fault must let the plain stage through, so that status is checked before the colour
  // stage's overwrites it.
  if (c.failAnsi) {
    ASSERT_FALSE(status.ended());
    status = writeAnsiScreen(screen.run, screen.run.config, screen.run.scan);
  }
  ASSERT_TRUE(status.ended());
  EXPECT_EQ(status.exitCode(), c.exitCode);
  EXPECT_TRUE(consoleShows(screen.console, c.message)) << c.message;
  EXPECT_EQ(screen.files.text(c.failAnsi ? kAnsiPath : kAsciiPath),
            c.failAnsi ? "old colour screen\r\n" : "old plain screen\r\n");
  // A colour failure does not undo the plain screen: that was put in place by the earlier stage
  // and stays new beside the old colour one.
  if (c.failAnsi) {
    EXPECT_EQ(screen.files.text(kAsciiPath), expectedAsciiScreen({10, 10, false, false, false}));
  }
  EXPECT_EQ(screen.files.fileNames(), (std::vector<std::string>{kAsciiPath, kAnsiPath}));
}

// The expected sites come from the table in run/stages.h: 0007 is the plain screen and 0008 the
// colour one, with 0001 to create, 0002 to write and 0003 to commit. So error 5 from the commit of
// .CLR must read "5 at 0008:0003". Of the two sharing violations, one checks the line in words and
// the other the run error that follows it. The case names become test names, so they must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Faults, ScreenFault,
    testing::Values(
        FaultCase{"AsciiDiskFullMidway",
                  [](FaultyFileSystem& f) { f.failWriteAfter(".BBS", 500, kDiskFull); }, false, 101,
                  "Runtime error 101 at 0007:0002."},
        FaultCase{"AsciiDiskAlreadyFull",
                  [](FaultyFileSystem& f) { f.failWriteAfter(".BBS", 0, kDiskFull); }, false, 101,
                  "Runtime error 101 at 0007:0002."},
        FaultCase{"AnsiDiskFullMidway",
                  [](FaultyFileSystem& f) { f.failWriteAfter(".CLR", 1200, kDiskFull); }, true, 101,
                  "Runtime error 101 at 0008:0002."},
        FaultCase{"AsciiCreateDenied", [](FaultyFileSystem& f) { f.failCreate(".BBS", 5); }, false,
                  5, "Runtime error 5 at 0007:0001."},
        FaultCase{"AnsiRenameFails", [](FaultyFileSystem& f) { f.failCommit(".CLR", 5); }, true, 5,
                  "Runtime error 5 at 0008:0003."},
        FaultCase{
            "AsciiHeldByAnotherProgram",
            [](FaultyFileSystem& f) { f.failCommit(".BBS", error_number::kSharingViolation); },
            false, 32, "Another program has the old screen open; it is kept as it was."},
        FaultCase{
            "AnsiHeldByAnotherProgram",
            [](FaultyFileSystem& f) { f.failCommit(".CLR", error_number::kSharingViolation); },
            true, 32, "Runtime error 32 at 0008:0003."}),
    [](const auto& param) { return std::string(param.param.name); });

// Each screen stage shows its status, then "DONE!" over it once the screen
// is in place; the plain screen's is overwritten by the colour screen's.
TEST(ScreenStages, ShowStatusThenDone) {
  ScreenRun screen({10, 10, false, false, false}, rowColourScript());
  ASSERT_FALSE(writeAsciiScreen(screen.run, screen.run.config, screen.run.scan).ended());
  // Offset 20 of the row text is column 21. "DONE!" starts 29 characters further on in both texts,
  // at column 50, though "ANSI" is a letter shorter than "ASCII".
  EXPECT_EQ(screen.console.rowText(10).substr(20, 34), "   Creating ASCII screen.    DONE!");
  ASSERT_FALSE(writeAnsiScreen(screen.run, screen.run.config, screen.run.scan).ended());
  EXPECT_EQ(screen.console.rowText(10).substr(20, 35), "   Creating ANSI screen.     DONE! ");
  EXPECT_EQ(screen.files.text(kAsciiPath), expectedAsciiScreen({10, 10, false, false, false}));
  EXPECT_EQ(screen.files.text(kAnsiPath), expectedAnsiScreen({10, 10, false, false, false}));
  EXPECT_EQ(screen.files.fileNames(), (std::vector<std::string>{kAsciiPath, kAnsiPath}));
}

// The screen stages of a layout on this host's files, the screens in the
// current directory.
struct HostRun {
  explicit HostRun(const Layout& l) {
    setScreenLayout(on.run, l);
    // Bare names resolve against the current directory, so a test must enter its scratch directory
    // before it runs a stage.
    on.run.config.AsciiScreenPath.assign("BULLET1.BBS");
    on.run.config.AnsiScreenPath.assign("BULLET1.CLR");
  }
  // Declaration order matters: `files` refers to what `hostFiles` owns and `on` is built from
  // `files`, so each must come after the one it uses.
  std::unique_ptr<FileSystem> hostFiles = makeHostFileSystem({});
  FileSystem& files = *hostFiles;
  RunOn on{files, rowColourScript()};
};

TEST(HostScreenFiles, ReplaceTheOldScreensWhole) {
  ScratchDirectory scratch;
  writeFileBytes(scratch.path() / "BULLET1.BBS", "old plain screen\r\n");
  writeFileBytes(scratch.path() / "BULLET1.CLR", "old colour screen\r\n");
  // Declared after `scratch`, so it is destroyed first, while the directory object still exists.
  InDirectory inScratch(scratch.path());
  HostRun host({10, 3, false, false, false});

  ASSERT_FALSE(writeAsciiScreen(host.on.run, host.on.run.config, host.on.run.scan).ended());
  ASSERT_FALSE(writeAnsiScreen(host.on.run, host.on.run.config, host.on.run.scan).ended());

  EXPECT_EQ(readFileBytes(scratch.path() / "BULLET1.BBS"),
            expectedAsciiScreen({10, 3, false, false, false}));
  EXPECT_EQ(readFileBytes(scratch.path() / "BULLET1.CLR"),
            expectedAnsiScreen({10, 3, false, false, false}));
  EXPECT_EQ(directoryNames(scratch.path()),
            (std::vector<std::string>{"BULLET1.BBS", "BULLET1.CLR"}));
}

TEST(HostScreenFiles, AFullDiskLeavesTheOldScreenAndNoTemporary) {
  if (!FileSizeLimit::kAvailable) GTEST_SKIP() << FileSizeLimit::kMissingReason;
  ScratchDirectory scratch;
  writeFileBytes(scratch.path() / "BULLET1.BBS", "old plain screen\r\n");
  InDirectory inScratch(scratch.path());
  HostRun host({10, 10, false, false, false});
  Status status = Status::proceed();
  {
    // A framed line takes 79 bytes with its CR LF, so eight lines already pass 600 and the write
    // cannot finish. The limit ends with this block, before the files are read back.
    FileSizeLimit limit(600);
    status = writeAsciiScreen(host.on.run, host.on.run.config, host.on.run.scan);
  }
  ASSERT_TRUE(status.ended());
  EXPECT_EQ(status.exitCode(), 101);
  // The same number and site as the faked AsciiDiskFullMidway case.
  EXPECT_TRUE(consoleShows(host.on.console, "Runtime error 101 at 0007:0002."));
  EXPECT_EQ(readFileBytes(scratch.path() / "BULLET1.BBS"), "old plain screen\r\n");
  EXPECT_EQ(directoryNames(scratch.path()), (std::vector<std::string>{"BULLET1.BBS"}));
}

}  // namespace
