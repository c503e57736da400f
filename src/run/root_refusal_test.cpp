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
// are short.
TEST(RootRefusalRows, SayWhatIsWrongAndHowToRunAsTheAccount) {
  struct Case {
    const char* name;
    const RootRefusal* refusal;
    Rows rows;
  };
  const RootRefusal owner{Reason::kOwner, "/srv/bbs", "bbs"};
  const RootRefusal writable{Reason::kWritable, "/srv/bbs/SCREENS", ""};
  const RootRefusal outside{Reason::kOutside, "", ""};
  const Case cases[] = {
      {"another user's",
       &owner,
       {kHeadline, "/srv/bbs belongs to bbs.",
        "Run korvalen as bbs instead: from bbs's own crontab, with User=bbs",
        "in its unit, or as: runuser -u bbs -- korvalen"}},
      {"writable by others",
       &writable,
       {kHeadline, "Others than root may write /srv/bbs/SCREENS.",
        "Make it writable by root alone, or run korvalen as the BBS account instead:",
        "from its own crontab, with User= in its unit, or with runuser -u ACCOUNT."}},
      {"outside this system's tree",
       &outside,
       {kHeadline, "The start directory lies outside this system's own file tree.",
        "Run korvalen as the BBS account instead: from its own crontab, with User= in",
        "its unit, or with runuser -u ACCOUNT."}},
      {"no reason given",
       nullptr,
       {kHeadline, "Run korvalen as the BBS account instead: from its own crontab, with User= in",
        "its unit, or with runuser -u ACCOUNT."}},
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
  const RootRefusal postgres{Reason::kOwner, "/srv/bbs", "postgres"};
  const Rows owner8 = rootRefusalRows(&postgres);
  EXPECT_EQ(owner8, (Rows{kHeadline, "/srv/bbs belongs to postgres.",
                          "Run korvalen as postgres instead: from postgres's own crontab, with",
                          "User=postgres in its unit, or as: runuser -u postgres -- korvalen"}));
  const RootRefusal cases[] = {
      {Reason::kOwner, longPath, "bbs"},
      {Reason::kOwner, longPath, name32},
      {Reason::kOwner, "/srv/bbs", name90},
      {Reason::kWritable, longPath, ""},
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
      EXPECT_NE(all.find("runuser -u " + refusal.owner + " -- korvalen"), std::string::npos) << all;
    }
  }
}

// A whole run on a board in memory whose screens are still to be made, with
// --json: whichever file the refusal is met at, the run ends with 7 and the
// message from (1,10) of a cleared screen, and no file was made or changed.
// The start-up check, which makes an absent screen, comes after the check of
// everything the run will use.
TEST(RootRefusal, EndsTheRunBeforeAnythingIsWrittenWhereverItIsMet) {
  const RootRefusal refusal{Reason::kOwner, "/srv/bbs/SF", "bbs"};
  struct Case {
    const char* name;
    std::string pattern;      // the names refused, as a root run's host refuses them
    std::string createFault;  // or a replacement that meets a refusal only then
  } cases[] = {
      {"SFNODE.DAT", std::string(kNodeFileName), ""},
      {"SFSYSTEM.DAT", std::string(kSystemFileName), ""},
      {"KORVALEN.CFG", std::string(kConfigFileName), ""},
      {"SFUSERS.DAT", std::string(kUsersFileName), ""},
      {"the plain screen", "BULLET1.BBS", ""},
      {"the colour screen", "BULLET1.CLR", ""},
      {"the JSON file", "www/", ""},
      {"the plain screen's replacement, later", "no such name", "BULLET1.BBS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestRun t;
    test_bbs::writeMemoryBbs(t.files, encodeUserFile(test_bbs::kThreeUsers));
    t.files.removeFile(test_bbs::kAsciiPath);
    t.files.removeFile(test_bbs::kAnsiPath);
    t.files.addDirectory("www");
    t.run.jsonPath = "www/callers.json";
    t.faulty.refuseAsRoot(c.pattern, refusal);
    if (!c.createFault.empty()) t.faulty.failCreate(c.createFault, error_number::kRootRefused);
    const std::vector<std::string> before = t.files.fileNames();
    EXPECT_EQ(runKorvalen(t.run), 7);
    if (c.createFault.empty()) {
      EXPECT_EQ(t.files.fileNames(), before);
    }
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
