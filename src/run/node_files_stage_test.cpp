/*
 * Runs the stage that reads the node and system files against files held in memory, then checks
 * the board fields it fills, or the exit code and console text it stops with. A test plants a node
 * record whose system directory decides where the stage looks next, and a system record at a path
 * of the test's own choosing. Success therefore depends on the stage joining directory and file
 * name into exactly that path. Failures are told apart by exit code: 5 for no node file, 6 for no
 * system file, 100 for a record cut short.
 */
#include "run/stages.h"

#include <gtest/gtest.h>

#include <string>

#include "bbsdata/records.h"
#include "testing/run_fixture.h"
#include "testing/test.h"
#include "tools/record_writer.h"

namespace {

struct NodeStage : testing::Test, TestRun {
  void setNode(std::string_view systemDir, std::string_view screenDir = "C:\\SF\\SCREENS\\") {
    files.setFile(kNodeFileName,
                  encodeNodeRecord({.SystemDir = systemDir, .ScreenDir = screenDir}));
  }
  // The path is given whole rather than derived from the node's directory, so a test can put the
  // file where the join looks or beside it.
  void setSystem(const std::string& path, std::string_view name, std::string_view name2) {
    files.setFile(path, encodeSystemRecord({.SysopName = name, .SysopName2 = name2}));
  }
};

TEST_F(NodeStage, FindsDirectoriesPathsAndSysopNames) {
  setNode("C:\\SF\\");
  setSystem("C:\\SF\\SFSYSTEM.DAT", "Mark Sysop", "Second Sysop Name");
  ASSERT_FALSE(readNodeAndSystemFiles(run, &run.board).ended());
  EXPECT_EQ(run.board.SystemDir, "C:\\SF\\");
  EXPECT_EQ(run.board.ScreenDir, "C:\\SF\\SCREENS\\");
  EXPECT_EQ(run.board.UsersPath, "C:\\SF\\SFUSERS.DAT");
  EXPECT_EQ(run.board.SystemPath, "C:\\SF\\SFSYSTEM.DAT");
  EXPECT_EQ(run.board.SysopName, "Mark Sysop");
  EXPECT_EQ(run.board.SysopName2, "Second Sysop Name");
  // Nothing is drawn when the stage succeeds.
  for (int row = 1; row <= Console::kRows; ++row)
    EXPECT_EQ(trimmedRow(console, row), "") << row;
}

// A directory without its closing backslash runs into the file name: "C:\SF" and "SFSYSTEM.DAT"
// give "C:\SFSFSYSTEM.DAT". No users file is planted, because the stage only builds that path.
TEST_F(NodeStage, JoinsByPlainConcatenation) {
  struct Case {
    std::string systemDir, systemPath, usersPath;
  } cases[] = {
      {"", "SFSYSTEM.DAT", "SFUSERS.DAT"},
      {"C:\\SF", "C:\\SFSFSYSTEM.DAT", "C:\\SFSFUSERS.DAT"},
      // 28 characters, the longest a directory can be: the joins just fit in 40.
      {"C:\\SPITFIRE\\BBSDATA\\SYSTEM1\\", "C:\\SPITFIRE\\BBSDATA\\SYSTEM1\\SFSYSTEM.DAT",
       "C:\\SPITFIRE\\BBSDATA\\SYSTEM1\\SFUSERS.DAT"},
  };
  for (const Case& c : cases) {
    setNode(c.systemDir);
    setSystem(c.systemPath, "A", "B");
    ASSERT_FALSE(readNodeAndSystemFiles(run, &run.board).ended()) << c.systemDir;
    EXPECT_EQ(run.board.SystemPath, c.systemPath);
    EXPECT_EQ(run.board.UsersPath, c.usersPath);
    EXPECT_EQ(run.board.SysopName, "A");
  }
}

TEST_F(NodeStage, MissingNodeFileMessageOnAClearedScreen) {
  // Text away from the message's row shows that the whole screen is cleared, not just row 10.
  console.moveTo(5, 20);
  console.write("left over");
  Status status = readNodeAndSystemFiles(run, &run.board);
  ASSERT_TRUE(status.ended());
  EXPECT_EQ(status.exitCode(), 5);
  std::string message = "Could NOT locate SFNODE.DAT in the current directory!";
  EXPECT_EQ(trimmedRow(console, 10), std::string(12, ' ') + message);
  for (int column = 13; column < 13 + static_cast<int>(message.size()); ++column) {
    // Yellow (14) on red (4) is 4 * 16 + 14 = 0x4E.
    EXPECT_EQ(console.at(column, 10).attr, 0x4E) << column;
  }
  // The colours are set after the clear, so the cell just left of the message keeps the default
  // attribute.
  EXPECT_EQ(console.at(12, 10).attr, 0x07);
  EXPECT_EQ(trimmedRow(console, 20), "");
}

TEST_F(NodeStage, MissingSystemFileNamesTheDirectoryAsStored) {
  struct Case {
    std::string systemDir;
  } cases[] = {{"C:\\SF\\"}, {"C:\\SF"}, {""}};
  for (const Case& c : cases) {
    setNode(c.systemDir);
    setSystem("C:\\SF\\SFSYSTEM.DAT", "A", "B");  // never where 'C:\SF' or '' would look
    // Only this directory joins to the planted path, so the file has to go for the stage to miss
    // it.
    if (c.systemDir == "C:\\SF\\") files.removeFile("C:\\SF\\SFSYSTEM.DAT");
    Status status = readNodeAndSystemFiles(run, &run.board);
    ASSERT_TRUE(status.ended()) << c.systemDir;
    EXPECT_EQ(status.exitCode(), 6);
    // An empty directory leaves two spaces in a row before "directory!".
    std::string message =
        "Could NOT locate the Sfsystem.dat file in the " + c.systemDir + " directory!";
    EXPECT_EQ(trimmedRow(console, 10), message);
    for (int column = 1; column <= static_cast<int>(message.size()); ++column) {
      EXPECT_EQ(console.at(column, 10).attr, 0x4E) << column;
    }
  }
}

// A file that exists but is short, even at 0 bytes, opens and then fails in the read, so it ends
// with 100 and not as missing. The last digits of the site tell the node read (0001) from the
// system read (0003).
TEST_F(NodeStage, ShortRecordsAreRunErrors) {
  struct Case {
    std::size_t nodeBytes, systemBytes;
    std::string message;
  } cases[] = {
      {255, 256, "Runtime error 100 at 0002:0001."},
      {0, 256, "Runtime error 100 at 0002:0001."},
      {256, 100, "Runtime error 100 at 0002:0003."},
  };
  for (const Case& c : cases) {
    // A fresh run for each case keeps files and console text from carrying over.
    TestRun t;
    auto node = encodeNodeRecord({.SystemDir = "C:\\SF\\"});
    auto system = encodeSystemRecord({.SysopName = "A"});
    t.files.setFile(kNodeFileName, std::span(node).first(c.nodeBytes));
    t.files.setFile("C:\\SF\\SFSYSTEM.DAT", std::span(system).first(c.systemBytes));
    Status status = readNodeAndSystemFiles(t.run, &t.run.board);
    ASSERT_TRUE(status.ended());
    EXPECT_EQ(status.exitCode(), 100);
    EXPECT_EQ(trimmedRow(t.console, 1), c.message);
  }
}

TEST_F(NodeStage, OnlyTheFirstRecordCounts) {
  auto first = encodeNodeRecord({.SystemDir = "C:\\SF\\"});
  auto second = encodeNodeRecord({.SystemDir = "D:\\OTHER\\"});
  MemoryFileSystem::Bytes node(first.begin(), first.end());
  node.insert(node.end(), second.begin(), second.end());
  // One stray byte makes the length 2 * 256 + 1 = 513, no whole number of records, and the stage
  // must still accept it.
  node.push_back(0x55);
  files.setFile(kNodeFileName, node);
  setSystem("C:\\SF\\SFSYSTEM.DAT", "A", "B");
  ASSERT_FALSE(readNodeAndSystemFiles(run, &run.board).ended());
  EXPECT_EQ(run.board.SystemDir, "C:\\SF\\");
}

}  // namespace
