// Screen names through the real binary, as DOS would take them: a name DOS
// refuses ends the run at the start-up check with that screen's message and
// exit code, creates nothing and leaves the previous screens whole; a name
// DOS takes becomes a file under the name DOS would give it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "testing/bbs_fixture.h"
#include "testing/test.h"

namespace {

std::string configWith(const std::string& line1, const std::string& line2) {
  return line1 + "\r\n" + line2 + "\r\nN\r\n0\r\nN\r\nN\r\nN\r\nN\r\n";
}

const UserFields kCaller = {
    .Name = "Dave", .From = "Wichita, KS", .LastSeenText = "12-22-24 23:59", .SecurityLevel = 10};

TEST(ScreenNames, ARefusedNameEndsTheRunAndCreatesNothing) {
  const struct {
    const char* what;
    std::string line1, line2;
    int exitCode;
    std::string shownName;  // the name the message's last row ends with
  } cases[] = {
      {"a star", "A*", "BULLET1", 3, "A*"},
      {"a question mark", "B?", "BULLET1", 3, "B?"},
      {"a quote", "C\"D", "BULLET1", 3, "C\"D"},
      {"a colon", "A:B", "BULLET1", 3, "A:B"},
      {"a space inside", "A B", "BULLET1", 3, "A B"},
      {"a dot", "A.B", "BULLET1", 3, "A.B"},
      {"a device", "NUL", "BULLET1", 3, "NUL"},
      {"a device in lower case", "con", "BULLET1", 3, "con"},
      {"a clock device", "CLOCK$", "BULLET1", 3, "CLOCK$"},
      {"an empty name", "", "BULLET1", 3, ""},
      {"spaces only", "   ", "BULLET1", 3, ""},
  // The console shows the byte as its code page 437 glyph, never as a
  // control; Windows' redirected output, in code page 437 there, has no
  // such glyph but the control itself, and shows '?'.
#ifdef _WIN32
      {"a control byte", "A\x1B", "BULLET1", 3, "A?"},
#else
      {"a control byte", "A\x1B", "BULLET1", 3, "A\u2190"},
#endif
      {"the colour screen's device name", "BULLET1", "AUX", 4, "AUX"},
      {"the colour screen's separator", "BULLET1", "A\\B", 4, "A\\B"},
      // Both names are looked at first: a plain screen that would be new is
      // not made when the colour screen's name is refused.
      {"a new plain screen, a refused colour one", "NEWBUL", "NUL", 4, "NUL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BbsFixture bbs;
    bbs.writeUsers({kCaller});
    writeFileBytes(bbs.screenDirectory() / "BULLET1.BBS", "old plain screen\r\n");
    writeFileBytes(bbs.screenDirectory() / "BULLET1.CLR", "old colour screen\r\n");
    bbs.writeConfig(configWith(c.line1, c.line2));
    std::map<std::string, std::string> before = bbs.snapshot();

    ProgramResult result = bbs.run();

    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(screenRow(result, 17),
              "Make sure the filename you have specified is a valid DOS filename.");
    std::string expected = "Korvalen tried to open: " + c.shownName;
    EXPECT_EQ(screenRow(result, 18), expected.substr(0, expected.find_last_not_of(' ') + 1));
    EXPECT_EQ(bbs.snapshot(), before) << "a file was created or changed";
  }
}

TEST(ScreenNames, AnAcceptedNameIsTheFileDosWouldMake) {
  const struct {
    const char* what;
    std::string line1;
    std::vector<std::string> oldScreens;  // in the screen directory before the run
    std::vector<std::string> after;
    const char* screenDir = "SCREENS\\";
  } cases[] = {
      {"trailing spaces are padding", "BULL  ", {}, {"BULL.BBS", "BULLET1.CLR"}},
      {"a new file is upper case", "bull", {}, {"BULL.BBS", "BULLET1.CLR"}},
      {"an existing file keeps its name", "bull", {"bull.bbs"}, {"BULLET1.CLR", "bull.bbs"}},
      {"eight characters kept", "LAST-10X9", {}, {"BULLET1.CLR", "LAST-10X.BBS"}},
      // Without its closing '\' the directory text lends the file name its
      // last part, which DOS stores in upper case with the rest.
      {"the directory's last part joins a new name, upper case",
       "bull",
       {},
       {"XBULL.BBS", "XBULLET1.CLR"},
       "SCREENS\\x"},
      {"the directory's last part joins an existing name, which stays",
       "bull",
       {"xBull.bbs"},
       {"XBULLET1.CLR", "xBull.bbs"},
       "SCREENS\\x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BbsFixture bbs;
    bbs.writeNode({.SystemDir = test_bbs::kNode.SystemDir, .ScreenDir = c.screenDir});
    bbs.writeUsers({kCaller});
    for (const std::string& name : c.oldScreens)
      writeFileBytes(bbs.screenDirectory() / name, "old\r\n");
    bbs.writeConfig(configWith(c.line1, "BULLET1"));

    ProgramResult result = bbs.run();

    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(directoryNames(bbs.screenDirectory()), c.after);
  }
}

}  // namespace
