#include "run/root_refusal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bbsdata/records.h"
#include "config/settings.h"
#include "files/error_number.h"
#include "run/driver.h"
#include "run/stop.h"
#include "testing/run_fixture.h"
#include "testing/test.h"
#include "testing/test_bbs.h"
#include "tools/record_writer.h"

namespace {

using Reason = RootRefusal::Reason;
using Rows = std::vector<std::string>;

constexpr std::uint8_t kYellowOnRed = 0x4E;
const std::string kHeadline =
    "Will NOT run as root: root alone must be able to change what the run uses.";

// Each reason's rows as a sysop reads them, where the path and the user name
// are short. The account to run as is named only where it owns the board;
// the advice works from a crontab as printed (runuser by its full path).
TEST(RootRefusalRows, SayWhatIsWrongAndHowToRunAsTheAccount) {
  struct Case {
    const char* name;
    const RootRefusal* refusal;
    Rows rows;
  };
  const Rows named = {"Run korvalen as bbs instead: from bbs's own crontab (crontab -u bbs -e),",
                      "with User=bbs in its unit, or as: /usr/sbin/runuser -u bbs -- korvalen"};
  const Rows general = {"Run korvalen as the account that owns the board: from its own crontab",
                        "(crontab -u ACCOUNT -e), with User= in its unit, or as:",
                        "/usr/sbin/runuser -u ACCOUNT -- korvalen"};
  const RootRefusal owner{Reason::kOwner, "/srv/bbs", "bbs", "bbs"};
  const RootRefusal otherOwner{Reason::kOwner, "/srv/bbs/www", "www-data", "bbs"};
  const RootRefusal rootsBoard{Reason::kOwner, "/srv/bbs/www", "www-data", ""};
  const RootRefusal writable{Reason::kWritable, "/srv/bbs/SCREENS", "", "bbs"};
  const RootRefusal shared{Reason::kShared, "/tmp/www/callers.json", "", ""};
  const RootRefusal secondName{Reason::kSecondName, "/tmp/awk", "", ""};
  const RootRefusal mount{Reason::kMount, "/tmp/bbs", "", ""};
  const RootRefusal outside{Reason::kOutside, "", "", ""};
  auto with = [](Rows first, const Rows& advice) {
    first.insert(first.begin(), kHeadline);
    first.insert(first.end(), advice.begin(), advice.end());
    return first;
  };
  const Case cases[] = {
      {"the board's owner's", &owner, with({"/srv/bbs belongs to bbs."}, named)},
      {"another user's on bbs's board", &otherOwner,
       with({"/srv/bbs/www belongs to www-data."}, named)},
      {"another user's on root's board", &rootsBoard,
       with({"/srv/bbs/www belongs to www-data."}, general)},
      {"writable by others", &writable,
       with({"Others than root may write /srv/bbs/SCREENS."}, named)},
      {"someone's file in a shared folder", &shared,
       with({"Someone else's file is in a shared folder: /tmp/www/callers.json"}, general)},
      {"a link with a second name", &secondName,
       with({"/tmp/awk is a link with a second name.",
             "Anyone who may write a folder can have linked it there."},
            general)},
      {"another user's mount", &mount,
       with({"/tmp/bbs is on a file system mounted by another user",
             "or mounted in a shared folder: korvalen does not enter it as root."},
            general)},
      {"outside this system's tree", &outside,
       with({"The start directory lies outside this system's own file tree."}, general)},
      {"no reason given", nullptr, with({}, general)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rootRefusalRows(c.refusal), c.rows) << c.name;
}

// Whatever the path and the user name, every row fits with a column to
// spare: a long path loses its start, the sentence with the user name in it
// is wrapped at its words, and nothing of the user name is lost where a row
// can hold it.
TEST(RootRefusalRows, LongPathsAndUserNamesFitTheRows) {
  const std::string longPath = "/srv/" + std::string(120, 'd') + "/SFNODE.DAT";
  const std::string name32(32, 'u');
  const std::string name90(90, 'v');
  const RootRefusal postgres{Reason::kOwner, "/srv/bbs", "postgres", "postgres"};
  const Rows owner8 = rootRefusalRows(&postgres);
  EXPECT_EQ(owner8,
            (Rows{kHeadline, "/srv/bbs belongs to postgres.",
                  "Run korvalen as postgres instead: from postgres's own crontab (crontab -u",
                  "postgres -e), with User=postgres in its unit, or as: /usr/sbin/runuser -u",
                  "postgres -- korvalen"}));
  const RootRefusal cases[] = {
      {Reason::kOwner, longPath, "bbs", "bbs"},     {Reason::kOwner, longPath, name32, name32},
      {Reason::kOwner, "/srv/bbs", name90, name90}, {Reason::kWritable, longPath, "", ""},
      {Reason::kShared, longPath, "", ""},          {Reason::kMount, longPath, "", ""},
  };
  for (const RootRefusal& refusal : cases) {
    SCOPED_TRACE(refusal.owner);
    Rows rows = rootRefusalRows(&refusal);
    std::string all;
    for (const std::string& row : rows) {
      EXPECT_LE(row.size(), kRootRefusalWidth) << row;
      all += row + " ";
    }
    // The path's end, with the "..." that stands for its start.
    if (refusal.path == longPath) {
      EXPECT_TRUE(rows[1].starts_with("...") || rows[1].find(" ...") != std::string::npos)
          << rows[1];
      EXPECT_NE(rows[1].find("ddd/SFNODE.DAT"), std::string::npos) << rows[1];
    }
    if (refusal.reason == Reason::kOwner && refusal.owner.size() < 60) {
      EXPECT_NE(all.find("/usr/sbin/runuser -u " + refusal.owner + " -- korvalen"),
                std::string::npos)
          << all;
    }
  }
}

// A whole run on a board in memory whose screens are still to be made, with
// --json: each stage's file operations driven to the refusal, one at a time.
// Met before the start-up check has made or opened a screen, the run ends
// with 7 and the message from (1,10) of a cleared screen, and no file was
// made or changed. Met after (someone changed the board during the run), it
// is a run error at the operation's site, never a 7.
TEST(RootRefusal, EndsWithSevenOnlyBeforeAnythingIsWritten) {
  const RootRefusal refusal{Reason::kOwner, "/srv/bbs/SF", "bbs", "bbs"};
  enum class Fault { kRootCheck, kOpen, kPrepare, kCreate };
  struct Case {
    const char* name;
    Fault fault;
    std::string pattern;
    const char* runError;  // null: refused with 7
  } cases[] = {
      {"SFNODE.DAT", Fault::kOpen, std::string(kNodeFileName), nullptr},
      {"SFSYSTEM.DAT", Fault::kOpen, std::string(kSystemFileName), nullptr},
      {"KORVALEN.CFG", Fault::kOpen, std::string(kConfigFileName), nullptr},
      {"SFUSERS.DAT, checked", Fault::kRootCheck, std::string(kUsersFileName), nullptr},
      {"the plain screen, checked", Fault::kRootCheck, "BULLET1.BBS", nullptr},
      {"the colour screen, checked", Fault::kRootCheck, "BULLET1.CLR", nullptr},
      {"the JSON file, checked", Fault::kRootCheck, "www/", nullptr},
      {"the plain screen's start-up check", Fault::kPrepare, "BULLET1.BBS", nullptr},
      {"the colour screen's start-up check", Fault::kPrepare, "BULLET1.CLR",
       "Runtime error 5 at 0004:0003."},
      {"SFUSERS.DAT, opened", Fault::kOpen, std::string(kUsersFileName),
       "Runtime error 5 at 0006:0005."},
      {"the plain screen's replacement", Fault::kCreate, "BULLET1.BBS",
       "Runtime error 5 at 0007:0001."},
      {"the colour screen's replacement", Fault::kCreate, "BULLET1.CLR",
       "Runtime error 5 at 0008:0001."},
      {"the JSON file's replacement", Fault::kCreate, "www/", "Runtime error 5 at 0009:0001."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestRun t;
    test_bbs::writeMemoryBbs(t.files, encodeUserFile(test_bbs::kThreeUsers));
    t.files.removeFile(test_bbs::kAsciiPath);
    t.files.removeFile(test_bbs::kAnsiPath);
    t.files.addDirectory("www");
    t.run.jsonPath = "www/callers.json";
    switch (c.fault) {
      case Fault::kRootCheck:
        t.faulty.refuseAsRoot(c.pattern, refusal);
        break;
      case Fault::kOpen:
        t.faulty.refuseAsRoot("no such name", refusal);
        t.faulty.failOpen(c.pattern, error_number::kRootRefused);
        break;
      case Fault::kPrepare:
        t.faulty.refuseAsRoot("no such name", refusal);
        t.faulty.failPrepareScreen(c.pattern, error_number::kRootRefused);
        break;
      case Fault::kCreate:
        t.faulty.refuseAsRoot("no such name", refusal);
        t.faulty.failCreate(c.pattern, error_number::kRootRefused);
        break;
    }
    const std::vector<std::string> before = t.files.fileNames();
    int exitCode = runKorvalen(t.run);
    if (c.runError != nullptr) {
      EXPECT_EQ(exitCode, 5);
      std::vector<std::string> expected = {c.runError};
      for (const std::string& row : changedDuringRunRows(&refusal))
        expected.push_back(row);
      std::vector<std::string> shown;
      for (int row = 1; row <= Console::kRows; ++row) {
        std::string text = trimmedRow(t.console, row);
        if (text == expected[0] || !shown.empty()) shown.push_back(text);
      }
      shown.resize(std::min(shown.size(), expected.size()));
      EXPECT_EQ(shown, expected);
      continue;
    }
    EXPECT_EQ(exitCode, 7);
    EXPECT_EQ(t.files.fileNames(), before);
    const Rows rows = rootRefusalRows(&refusal);
    for (int row = 1; row <= Console::kRows; ++row) {
      std::size_t line = static_cast<std::size_t>(row - 10);
      std::string expected = row >= 10 && line < rows.size() ? rows[line] : "";
      EXPECT_EQ(trimmedRow(t.console, row), expected) << row;
    }
    EXPECT_EQ(t.console.at(1, 10).attr, kYellowOnRed);
  }
}

}  // namespace
