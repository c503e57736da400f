/*
 * Runs readConfiguration on an in-memory disk and then on the host's own files, checking the
 * parsed settings, the joined screen paths, the files left behind, the console text with its
 * colours, and the exit code. In-memory tests build a StageRun, arrange files or faults on it, and
 * then call read(), which stores the configuration and runs the stage. The host tests write a real
 * KORVALEN.CFG into a scratch directory and make that the current directory first. No state passes
 * from one test to the next.
 */
#include "run/stages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "config/settings.h"
#include "files/error_number.h"
#include "host/host_files.h"
#include "testing/program_runner.h"
#include "testing/run_fixture.h"
#include "testing/test.h"

namespace {

// The closing backslash matters: screenPath joins directory and name without adding a separator.
constexpr char kScreenDir[] = "C:\\SF\\SCREENS\\";
constexpr char kAsciiPath[] = "C:\\SF\\SCREENS\\BULLETA.BBS";
constexpr char kAnsiPath[] = "C:\\SF\\SCREENS\\BULLETC.CLR";
// Hex and decimal levels and both cases of Y and N are accepted, so this text mixes them: $1F is
// hexadecimal, and the lone 'n' is what turns ClearScreen off.
constexpr char kNineLines[] =
    "BULLETA\r\nBULLETC\r\nY\r\n$1F\r\nY\r\nn\r\ny\r\nY\r\nThe Grey Wolf\r\n";

// Text-mode attributes hold the background in the high four bits and the text colour in the low
// four: 0x4E is background 4 (red) with text 14 (yellow).
constexpr std::uint8_t kYellowOnRed = 0x4E;
constexpr std::uint8_t kYellowOnBlue = 0x1E;
constexpr std::uint8_t kWhiteOnBlack = 0x0F;

// One configuration stage on an in-memory disk whose screen directory exists.
struct StageRun : TestRun {
  // The stage makes absent screens but not their directory, so without this one the run would stop
  // with error 3.
  StageRun() {
    files.addDirectory("C:\\SF\\SCREENS");
    run.board.ScreenDir.assign(kScreenDir);
  }
  // Replaces any stored KORVALEN.CFG and runs the stage at once, so faults and existing screens
  // must be set up before the call.
  Status read(std::string_view config) {
    files.setFile(kConfigFileName, config);
    return readConfiguration(run, run.board, &run.config);
  }
  // Columns count from 1 and string positions from 0, hence the subtraction.
  std::string_view text(int column, int row, std::size_t length) const {
    return console.rowText(row).substr(static_cast<std::size_t>(column - 1), length);
  }
  // The colour attribute of columns `first` to `last` of `row`, when all share one; else -1.
  int attr(int first, int last, int row) const {
    // The first cell sets the attribute the rest must match; -1 equals none of the expected
    // colours, so a mixed stretch fails the comparison.
    int common = console.at(first, row).attr;
    for (int column = first; column <= last; ++column) {
      if (console.at(column, row).attr != common) return -1;
    }
    return common;
  }
  void expectReadingStatus() const {
    // 0xDA is the top left corner of a box in code page 437. The 38 characters of status text fill
    // columns 21 to 58 of the row below it.
    EXPECT_EQ(text(20, 9, 1), "\xDA");
    EXPECT_EQ(text(21, 10, 38), "      Reading Configuration File      ");
    EXPECT_EQ(attr(21, 58, 10), kYellowOnBlue);
  }
};

TEST(ConfigFileTest, ReadsSettingsNamesAndProvesBothScreens) {
  StageRun s;
  Status status = s.read(kNineLines);
  ASSERT_FALSE(status.ended());
  s.expectReadingStatus();

  const Settings& settings = s.run.config.settings;
  EXPECT_EQ(settings.AsciiScreenName, "BULLETA");
  EXPECT_EQ(settings.AnsiScreenName, "BULLETC");
  EXPECT_TRUE(settings.OmitSysop);
  // $1F is 1 * 16 + 15 = 31.
  EXPECT_EQ(settings.OmitLevel, 31);
  EXPECT_TRUE(settings.StartCode);
  EXPECT_FALSE(settings.ClearScreen);
  EXPECT_TRUE(settings.EndCodes);
  EXPECT_EQ(settings.callerCount(), 5);
  EXPECT_EQ(s.run.config.AsciiScreenPath, kAsciiPath);
  EXPECT_EQ(s.run.config.AnsiScreenPath, kAnsiPath);
  EXPECT_EQ(s.run.config.settings.BbsName, "The Grey Wolf");
  // Absent screens are created empty, and nothing else is left on the disk.
  EXPECT_EQ(s.files.fileNames(),
            (std::vector<std::string>{kAsciiPath, kAnsiPath, std::string(kConfigFileName)}));
  EXPECT_TRUE(s.files.file(kAsciiPath).empty());
  EXPECT_TRUE(s.files.file(kAnsiPath).empty());
}

// A ninth line that is absent or empty gives the default name. The last case has two lines and
// shows that trailing spaces are dropped before the path is joined, while screenPath raises the
// name to upper case.
TEST(ConfigFileTest, NamesWithoutANinthLine) {
  const struct {
    const char* config;
    const char* bbsName;
    const char* asciiPath;
  } cases[] = {
      {"BULLETA\r\nBULLETC\r\nN\r\n0\r\nN\r\nN\r\nN\r\nN\r\n", "THIS BBS", kAsciiPath},
      {"BULLETA\r\nBULLETC\r\nN\r\n0\r\nN\r\nN\r\nN\r\nN\r\n\r\n", "THIS BBS", kAsciiPath},
      {"bulleta  \r\nBULLETC\r\n", "THIS BBS", kAsciiPath},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config);
    StageRun s;
    ASSERT_FALSE(s.read(c.config).ended());
    EXPECT_EQ(s.run.config.settings.BbsName, c.bbsName);
    EXPECT_EQ(s.run.config.AsciiScreenPath, c.asciiPath);
  }
}

// The start-up check must prove a screen writable without emptying it, since the old one has to
// survive until it is replaced.
TEST(ConfigFileTest, ExistingScreensKeepTheirBytes) {
  StageRun s;
  s.files.setFile(kAsciiPath, "old plain screen\r\n");
  s.files.setFile(kAnsiPath, "\x02\r\n\x1b[1;34;40mold colour screen\r\n");
  ASSERT_FALSE(s.read(kNineLines).ended());
  EXPECT_EQ(s.files.text(kAsciiPath), "old plain screen\r\n");
  EXPECT_EQ(s.files.text(kAnsiPath), "\x02\r\n\x1b[1;34;40mold colour screen\r\n");
  // The configuration and the two screens make three; a fourth name would be a leftover of the
  // check.
  EXPECT_EQ(s.files.fileNames().size(), 3u);
}

TEST(ConfigFileTest, MissingConfigurationEndsWithCode2) {
  StageRun s;
  // Calls the stage directly, because read() would first store a configuration.
  Status status = readConfiguration(s.run, s.run.board, &s.run.config);
  ASSERT_TRUE(status.ended());
  EXPECT_EQ(status.exitCode(), 2);
  s.expectReadingStatus();
  const std::string_view message =
      "Could NOT locate 'KORVALEN.CFG' Please refer to the documentation.";
  EXPECT_EQ(s.text(7, 13, message.size() + 1), std::string(message) + " ");
  // The message starts in column 7, so its last column is 7 + size - 1; with 66 characters that is
  // column 72.
  EXPECT_EQ(s.attr(7, 6 + static_cast<int>(message.size()), 13), kYellowOnRed);
  // endLine after the message on row 13 leaves the cursor here.
  EXPECT_EQ(s.console.column(), 1);
  EXPECT_EQ(s.console.row(), 14);
  EXPECT_TRUE(s.files.fileNames().empty());
}

// One way for a screen check to fail. The two lines keep their trailing spaces because those are
// painted red too, and triedName starts with the space that is already white on black.
struct ScreenFailureCase {
  const char* name;
  void (*arrange)(StageRun&);
  int exitCode;
  std::string firstLine;
  std::string secondLine;
  const char* triedName;
  // The .BBS screen is prepared first, so it exists when the .CLR check is the one that fails.
  bool asciiExists;
  // The cause line below the message (run/causes.h).
  std::string cause = {};
};

// Errors 32 and 33 mean another program holds the file: they select the "in use" texts but keep
// the exit code of the screen, 3 for .BBS and 4 for .CLR. Other errors get the configuration
// texts, whose case and padding differ between the two screens.
const ScreenFailureCase kScreenFailures[] = {
    {"MissingScreenDirectory",
     [](StageRun& s) { s.run.board.ScreenDir.assign("C:\\SF\\NOSUCH\\"); }, 3,
     "Could NOT open the ASCII screen file. Please check the configuration file." +
         std::string(5, ' '),
     "Make sure the filename you have specified is a valid DOS filename." + std::string(13, ' '),
     " BULLETA", false,
     "Error 3: path not found, in C:\\SF\\NOSUCH\\: make it, or mend SFNODE.DAT."},
    {"AsciiScreenRefused",
     [](StageRun& s) { s.faulty.failPrepareScreen(".BBS", error_number::kAccessDenied); }, 3,
     "Could NOT open the ASCII screen file. Please check the configuration file." +
         std::string(5, ' '),
     "Make sure the filename you have specified is a valid DOS filename." + std::string(13, ' '),
     " BULLETA", false,
     "Error 5: access denied, in C:\\SF\\SCREENS\\: let this account write there."},
    {"AnsiScreenAloneRefused",
     [](StageRun& s) { s.faulty.failPrepareScreen(".CLR", error_number::kAccessDenied); }, 4,
     "Could Not open the ANSI Screen file. Please check the configuration file." +
         std::string(5, ' '),
     "Make sure the filename you have specified is a valid DOS filename." + std::string(12, ' '),
     " BULLETC", true,
     "Error 5: access denied, in C:\\SF\\SCREENS\\: let this account write there."},
    {"AsciiScreenHeldByAnotherProgram",
     [](StageRun& s) { s.faulty.failPrepareScreen(".BBS", error_number::kSharingViolation); }, 3,
     "Could NOT replace the ASCII screen file: another program has it open." + std::string(10, ' '),
     "Korvalen waited; run it again once that program has closed the file." + std::string(11, ' '),
     " BULLETA", false, "Error 32: sharing violation."},
    {"AnsiScreenLockedByAnotherProgram",
     [](StageRun& s) { s.faulty.failPrepareScreen(".CLR", error_number::kLockViolation); }, 4,
     "Could NOT replace the ANSI screen file: another program has it open." + std::string(11, ' '),
     "Korvalen waited; run it again once that program has closed the file." + std::string(11, ' '),
     " BULLETC", true, "Error 33: lock violation."},
};

TEST(ConfigFileTest, ScreenThatCannotBeWrittenEndsTheRun) {
  for (const ScreenFailureCase& c : kScreenFailures) {
    SCOPED_TRACE(c.name);
    StageRun s;
    // The fault has to be in place before read() runs the stage.
    c.arrange(s);
    Status status = s.read(kNineLines);
    ASSERT_TRUE(status.ended());
    EXPECT_EQ(status.exitCode(), c.exitCode);

    const int first = static_cast<int>(c.firstLine.size());
    const int second = static_cast<int>(c.secondLine.size());
    // The row is compared to its full 80 columns, so stray text after the message fails; the first
    // ASCII line is 74 characters plus 5 spaces, leaving column 80 to the padding.
    EXPECT_EQ(s.text(1, 16, 80), c.firstLine + std::string(80 - first, ' '));
    EXPECT_EQ(s.attr(1, first, 16), kYellowOnRed);
    EXPECT_EQ(s.text(1, 17, 80), c.secondLine + std::string(80 - second, ' '));
    EXPECT_EQ(s.attr(1, second, 17), kYellowOnRed);
    // The label takes columns 1 to 23 and the space with the seven-letter name 24 to 31; the ninth
    // extra column must be blank, which shows the name ends there.
    EXPECT_EQ(s.text(1, 18, 23 + 9), "Korvalen tried to open:" + std::string(c.triedName) + " ");
    EXPECT_EQ(s.attr(1, 23, 18), kYellowOnRed);
    EXPECT_EQ(s.attr(24, 31, 18), kWhiteOnBlack);
    EXPECT_EQ(s.text(1, 19, c.cause.size() + 1), c.cause + " ");
    EXPECT_EQ(s.files.exists(kAsciiPath), c.asciiExists);
    EXPECT_FALSE(s.files.exists(kAnsiPath));
  }
}

// A read that fails partway is a run error, not a missing configuration: the exit code is the
// error number, and the stage stops before either screen is made.
TEST(ConfigFileTest, ReadFailureIsARunError) {
  StageRun s;
  s.faulty.failReadAfter(std::string(kConfigFileName), 5, error_number::kDiskReadError);
  Status status = s.read(kNineLines);
  ASSERT_TRUE(status.ended());
  EXPECT_EQ(status.exitCode(), 100);
  EXPECT_EQ(s.text(1, 11, 31), "Runtime error 100 at 0004:0001.");
  EXPECT_EQ(s.files.fileNames(), std::vector<std::string>{std::string(kConfigFileName)});
}

// Runs the stage on this host's files from a scratch directory, the way the
// program finds KORVALEN.CFG in its current directory.
class PosixConfigFileTest : public testing::Test {
 protected:
  // The bare file name lands in the scratch directory because inScratch_ was constructed before
  // SetUp runs.
  void SetUp() override {
    writeFileBytes(kConfigFileName, kNineLines);
    std::filesystem::create_directory(scratch_.path() / "SCREENS");
  }

  // Relative to the scratch directory, as a short DOS-like name must be.
  Status run(std::string_view screenDir) {
    host_.run.board.ScreenDir.assign(screenDir);
    return readConfiguration(host_.run, host_.run.board, &host_.run.config);
  }
  std::filesystem::path screens() const { return scratch_.path() / "SCREENS"; }

  // Declaration order is construction order and must stay: inScratch_ needs the path of scratch_,
  // files_ refers to what hostFiles_ owns, and host_ is built on files_.
  ScratchDirectory scratch_;
  InDirectory inScratch_{scratch_.path()};
  std::unique_ptr<FileSystem> hostFiles_ = makeHostFileSystem({});
  FileSystem& files_ = *hostFiles_;
  RunOn host_{files_};
};

TEST_F(PosixConfigFileTest, ExistingScreensStayByteIdentical) {
  // Control bytes, bytes above 0x7F and spaces before line ends would show up any text conversion
  // or trimming.
  const std::string plain = "  \xDB\xDC\xDC old screen\r\n";
  const std::string colour = "\x02\r\n\x1b[1;34;40m old colour screen\r\n\x05\x10\r\n";
  writeFileBytes(screens() / "BULLETA.BBS", plain);
  writeFileBytes(screens() / "BULLETC.CLR", colour);

  ASSERT_FALSE(run("SCREENS/").ended());
  EXPECT_EQ(readFileBytes(screens() / "BULLETA.BBS"), plain);
  EXPECT_EQ(readFileBytes(screens() / "BULLETC.CLR"), colour);
  EXPECT_EQ(directoryNames(screens()), (std::vector<std::string>{"BULLETA.BBS", "BULLETC.CLR"}))
      << "a replacement was left behind";
}

TEST_F(PosixConfigFileTest, MissingScreenDirectoryEndsWithCode3) {
  Status status = run("NOSUCH/");
  ASSERT_TRUE(status.ended());
  EXPECT_EQ(status.exitCode(), 3);
  // 31 columns are the 23 of the label, a space and the seven letters of the name.
  EXPECT_EQ(host_.console.rowText(18).substr(0, 31), "Korvalen tried to open: BULLETA");
  EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "NOSUCH"));
}

}  // namespace
