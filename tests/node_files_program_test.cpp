// The node and system files stage through the real binary, in a BBS tree on
// disk: the messages where a batch log shows them, the exit codes, DOS names
// with a mapped drive, and the BBS files left as they were.
#include <gtest/gtest.h>

#include <filesystem>

#include "testing/bbs_fixture.h"

namespace {

namespace fs = std::filesystem;

// The node file is the first thing the run needs, so its absence must end the run before a title
// is drawn. The search for "Spitfire" over the whole output checks that order, and the equal
// snapshots show that the failed run changed nothing in the tree.
TEST(NodeFilesProgramTest, MissingNodeFileEndsWithFiveBeforeAnyTitle) {
  BbsFixture bbs;
  fs::remove(bbs.root() / "SFNODE.DAT");
  auto before = bbs.snapshot();
  ProgramResult result = bbs.run();
  EXPECT_EQ(result.exitCode, 5) << result.output;
  EXPECT_EQ(screenRow(result, 10),
            std::string(12, ' ') + "Could NOT locate SFNODE.DAT in the current directory!");
  EXPECT_EQ(result.output.find("Spitfire"), std::string::npos) << result.output;
  EXPECT_EQ(bbs.snapshot(), before);
}

TEST(NodeFilesProgramTest, MissingSystemFileEndsWithSix) {
  // Each case fails for its own reason. "SF\" is right but its file is removed below; "SF" lacks
  // the closing backslash, and none is added for it, so the file in SF is not found; "" looks in
  // the current directory, where the file is not; "C:\SF\" names a drive without a mapping.
  struct Case {
    std::string systemDir;
  } cases[] = {{"SF\\"}, {"SF"}, {""}, {"C:\\SF\\"}};
  for (const Case& c : cases) {
    BbsFixture bbs;
    bbs.writeNode({.SystemDir = c.systemDir, .ScreenDir = "SCREENS\\"});
    if (c.systemDir == "SF\\") fs::remove(bbs.systemDirectory() / "SFSYSTEM.DAT");
    auto before = bbs.snapshot();
    ProgramResult result = bbs.run();  // no drive is mapped
    EXPECT_EQ(result.exitCode, 6) << c.systemDir << "\n" << result.output;
    // The directory is printed just as the node file spells it, so the empty one leaves two spaces
    // in a row before "directory!".
    EXPECT_EQ(screenRow(result, 10),
              "Could NOT locate the Sfsystem.dat file in the " + c.systemDir + " directory!");
    EXPECT_EQ(bbs.snapshot(), before) << c.systemDir;
  }
}

TEST(NodeFilesProgramTest, EmptySystemDirMeansTheCurrentDirectory) {
  BbsFixture bbs;
  bbs.writeNode({.SystemDir = "", .ScreenDir = "SCREENS\\"});
  fs::rename(bbs.systemDirectory() / "SFSYSTEM.DAT", bbs.root() / "SFSYSTEM.DAT");
  // The user file moves too, because it is also looked up through SystemDir.
  fs::rename(bbs.systemDirectory() / "SFUSERS.DAT", bbs.root() / "SFUSERS.DAT");
  auto before = bbs.bbsFiles();
  ProgramResult result = bbs.run();
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(bbs.bbsFiles(), before);
}

// An emulator's C: drive, copied from DOS in lower case, named the DOS way.
TEST(NodeFilesProgramTest, MappedDriveWithCaseBlindNames) {
  BbsFixture bbs;
  fs::path drive = bbs.root() / "emulated-c";
  fs::create_directories(drive / "spitfire" / "screens");
  fs::rename(bbs.systemDirectory() / "SFSYSTEM.DAT", drive / "spitfire" / "sfsystem.dat");
  fs::rename(bbs.systemDirectory() / "SFUSERS.DAT", drive / "spitfire" / "sfusers.dat");
  bbs.writeNode({.SystemDir = "C:\\SPITFIRE\\", .ScreenDir = "C:\\SPITFIRE\\SCREENS\\"});
  auto before = bbs.bbsFiles();
  // SFNODE.DAT and the two renamed files. Without this count, the later comparisons could pass
  // while missing the files on the drive.
  ASSERT_EQ(before.size(), 3u);

  ProgramResult mapped = bbs.run({"KORVALEN_DRIVE_C=" + drive.string()});
  EXPECT_EQ(mapped.exitCode, 0) << mapped.output;
  EXPECT_EQ(bbs.bbsFiles(), before);

  // Mapping D: must not help a C: name, though the directory behind it holds the files.
  ProgramResult otherDrive = bbs.run({"KORVALEN_DRIVE_D=" + drive.string()});
  EXPECT_EQ(otherDrive.exitCode, 6) << otherDrive.output;
  EXPECT_EQ(screenRow(otherDrive, 10),
            "Could NOT locate the Sfsystem.dat file in the C:\\SPITFIRE\\ directory!");
  EXPECT_EQ(bbs.bbsFiles(), before);
}

TEST(NodeFilesProgramTest, ShortRecordsEndWithRunError100) {
  struct Case {
    std::string file;
    std::string location;
  } cases[] = {{"SFNODE.DAT", "0002:0001"}, {"SF/SFSYSTEM.DAT", "0002:0003"}};
  // Both cases exit with 100, so only the location tells which file's read failed. The system
  // file's case keeps the node file whole, since that one is read first.
  for (const Case& c : cases) {
    BbsFixture bbs;
    std::string bytes = readFileBytes(bbs.root() / c.file);
    writeFileBytes(bbs.root() / c.file, bytes.substr(0, 255));
    auto before = bbs.snapshot();
    ProgramResult result = bbs.run();
    EXPECT_EQ(result.exitCode, 100) << c.file << "\n" << result.output;
    EXPECT_NE(result.output.find("Runtime error 100 at " + c.location + "."), std::string::npos)
        << result.output;
    EXPECT_EQ(bbs.snapshot(), before);
  }
}

}  // namespace
