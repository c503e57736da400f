#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/error_number.h"
#include "run/driver.h"
#include "run/stages.h"
#include "screens/callers_json.h"
#include "testing/json_reader.h"
#include "testing/run_fixture.h"
#include "testing/test.h"
#include "testing/test_bbs.h"

namespace {

const std::string kJsonPath = "www/callers.json";
constexpr UtcTime kStart = {2024, 12, 22, 23, 59, 7};

// A run at the JSON stage: the screens' layout of ten callers, the clock and
// the users scanned set, and an old JSON file in place.
struct JsonRun : ScreenRun {
  JsonRun() : ScreenRun(screen_test::Layout{}) {
    files.addDirectory("www");
    files.setFile(kJsonPath, "old json\n");
    run.jsonPath = kJsonPath;
    run.startTime = kStart;
    run.scan.usersScanned = 13;
    for (CallerEntry& entry : run.scan.recentCallers.shown())
      entry.LastSeenText.assign("12-22-24 23:59");
  }
};

// Written, the file is the builder's document for the run's own table and
// clock, and the console is left exactly as it was.
TEST(JsonStage, WritesTheDocumentAndShowsNothing) {
  JsonRun t;
  const Console before = t.console;
  Status status = writeCallersJson(t.run, t.run.board, t.run.config, t.run.scan);
  EXPECT_FALSE(status.ended());
  EXPECT_EQ(t.files.text(kJsonPath),
            buildCallersJson(t.run.config.settings, t.run.scan.recentCallers, 13, kStart));
  std::optional<nlohmann::ordered_json> document = readJson(t.files.text(kJsonPath));
  ASSERT_TRUE(document.has_value());
  EXPECT_EQ(document->at("callers").size(), 10u);
  for (int row = 1; row <= Console::kRows; ++row)
    EXPECT_EQ(t.console.rowText(row), before.rowText(row)) << row;
  EXPECT_EQ(t.console.column(), before.column());
  EXPECT_EQ(t.console.row(), before.row());
}

// Without --json the stage is no step at all.
TEST(JsonStage, WithoutThePathWritesNothing) {
  JsonRun t;
  t.run.jsonPath.reset();
  const std::vector<std::string> names = t.files.fileNames();
  EXPECT_FALSE(writeCallersJson(t.run, t.run.board, t.run.config, t.run.scan).ended());
  EXPECT_EQ(t.files.fileNames(), names);
  EXPECT_EQ(t.files.text(kJsonPath), "old json\n");
}

// Each failing step keeps the old file whole, leaves no replacement, names
// the error and its site and ends with exit code 8.
TEST(JsonStage, AFailedStepKeepsTheOldFileAndEndsWithEight) {
  struct Case {
    const char* name;
    void (*fault)(FaultyFileSystem&);
    std::string message;
  } cases[] = {
      {"create", [](FaultyFileSystem& f) { f.failCreate("callers", error_number::kAccessDenied); },
       "Could NOT write the JSON file: error 5 at 0009:0001."},
      {"write",
       [](FaultyFileSystem& f) { f.failWriteAfter("callers", 100, error_number::kDiskWriteError); },
       "Could NOT write the JSON file: error 101 at 0009:0002."},
      {"commit", [](FaultyFileSystem& f) { f.failCommit("callers", error_number::kAccessDenied); },
       "Could NOT write the JSON file: error 5 at 0009:0003."},
  };
  for (const Case& c : cases) {
    JsonRun t;
    c.fault(t.faulty);
    const std::vector<std::string> names = t.files.fileNames();
    Status status = writeCallersJson(t.run, t.run.board, t.run.config, t.run.scan);
    ASSERT_TRUE(status.ended()) << c.name;
    EXPECT_EQ(status.exitCode(), 8) << c.name;
    EXPECT_EQ(t.files.text(kJsonPath), "old json\n") << c.name;
    EXPECT_EQ(t.files.fileNames(), names) << c.name;
    EXPECT_EQ(trimmedRow(t.console, 18), c.message) << c.name;
    EXPECT_EQ(trimmedRow(t.console, 19), "The screens are written. Korvalen tried to write:")
        << c.name;
    EXPECT_EQ(trimmedRow(t.console, 20), kJsonPath) << c.name;
  }
}

// A FILE that is a file the run read or a screen it wrote, under a name
// the file system takes for it, is not written: the run names which it is,
// ends with 8 after both screens, and every other file is as it was.
TEST(JsonStage, RefusesTheRunsOwnFilesNamingEach) {
  const struct {
    std::string path;
    std::string over;
  } cases[] = {
      {"SFNODE.DAT", "SFNODE.DAT"},
      {"korvalen.cfg", "KORVALEN.CFG"},
      {"SF/SFSYSTEM.DAT", "SFSYSTEM.DAT"},
      {"sf\\sfusers.dat", "SFUSERS.DAT"},
      {"SCREENS/BULLET1.BBS", "the .BBS screen"},
      {"SCREENS/Bullet1.Clr", "the .CLR screen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    TestRun t;
    test_bbs::writeMemoryBbs(t.files, encodeUserFile(test_bbs::kThreeUsers));
    t.run.jsonPath = c.path;
    const std::vector<std::string> names = t.files.fileNames();
    const std::string users = t.files.text(test_bbs::kUsersPath);
    EXPECT_EQ(runKorvalen(t.run), 8);
    EXPECT_EQ(trimmedRow(t.console, 18), "Will NOT write the JSON file over " + c.over + ".");
    EXPECT_EQ(trimmedRow(t.console, 19), "The screens are written. Korvalen tried to write:");
    EXPECT_EQ(trimmedRow(t.console, 20), c.path);
    EXPECT_EQ(t.files.fileNames(), names);
    EXPECT_EQ(t.files.text(test_bbs::kUsersPath), users);
    EXPECT_NE(t.files.text(test_bbs::kAsciiPath).find("CAROL"), std::string::npos);
    EXPECT_NE(t.files.text(test_bbs::kAnsiPath).find("CAROL"), std::string::npos);
  }
}

// A path longer than a row is shown cut to it, not wrapped over the rows below.
TEST(JsonStage, ALongPathIsShownCutToTheRow) {
  JsonRun t;
  t.run.jsonPath = "missing/" + std::string(100, 'x') + ".json";
  Status status = writeCallersJson(t.run, t.run.board, t.run.config, t.run.scan);
  ASSERT_TRUE(status.ended());
  EXPECT_EQ(trimmedRow(t.console, 20), t.run.jsonPath->substr(0, 80));
  EXPECT_EQ(trimmedRow(t.console, 21), "");
}

}  // namespace
