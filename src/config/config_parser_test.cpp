#include "config/config_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "testing/test.h"

namespace {

// The defaults match those of Settings, so a case can stop listing after the last value its file
// changes, and the values left out are still checked.
struct Expected {
  std::string_view ascii = "";
  std::string_view ansi = "";
  bool omitSysop = false;
  std::int16_t omitLevel = 0;
  bool startCode = false;
  bool clearScreen = false;
  bool endCodes = false;
  bool fiveCallers = false;
  std::string_view bbsName = "THIS BBS";
};

void expectParsed(const ConfigParser& parser, const Expected& want) {
  const Settings& s = parser.settings();
  EXPECT_EQ(s.AsciiScreenName.view(), want.ascii);
  EXPECT_EQ(s.AnsiScreenName.view(), want.ansi);
  EXPECT_EQ(s.OmitSysop, want.omitSysop);
  EXPECT_EQ(s.OmitLevel, want.omitLevel);
  EXPECT_EQ(s.StartCode, want.startCode);
  EXPECT_EQ(s.ClearScreen, want.clearScreen);
  EXPECT_EQ(s.EndCodes, want.endCodes);
  EXPECT_EQ(s.FiveCallers, want.fiveCallers);
  EXPECT_EQ(s.BbsName.view(), want.bbsName);
}

// Lines 1 to 8 with every value set, for cases that change one line of it.
std::string withLine4(std::string_view level) {
  // Only the level varies; the flags are off and there is no ninth line.
  return "A\r\nB\r\nn\r\n" + std::string(level) + "\r\nn\r\nn\r\nn\r\nn\r\n";
}

struct Case {
  const char* name;
  std::string file;
  Expected want;
};

const Case kCases[] = {
    {"EveryLineCrLf",
     "BULLET1\r\nBULLET2\r\nY\r\n10\r\ny\r\nY\r\nY\r\ny\r\nThe Grey Wolf\r\n",
     {"BULLET1", "BULLET2", true, 10, true, true, true, true, "The Grey Wolf"}},
    {"LfOnly",
     "BULLET1\nBULLET2\nY\n10\ny\nY\nY\ny\nThe Grey Wolf\n",
     {"BULLET1", "BULLET2", true, 10, true, true, true, true, "The Grey Wolf"}},
    {"CrOnly",
     "BULLET1\rBULLET2\rY\r10\ry\rY\rY\ry\rThe Grey Wolf\r",
     {"BULLET1", "BULLET2", true, 10, true, true, true, true, "The Grey Wolf"}},
    {"MixedLineEnds",
     "BULLET1\nBULLET2\r\nY\r10\r\n\ny\rY\nY\r\n",
     {"BULLET1", "BULLET2", true, 10, false, true, true, true}},
    {"EightLinesHaveNoBbsName",
     "A\r\nB\r\nN\r\n$A\r\nN\r\nN\r\nN\r\nY\r\n",
     {"A", "B", false, 10, false, false, false, true}},
    {"LongTextsKeepTheirStart",
     "BULLETIN1\r\nCOLOURFUL\r\nYes\r\n1000\r\nyes\r\nn\r\nN\r\n \r\n  Board  \r\n",
     {"BULLETIN", "COLOURFU", true, 100, true, false, false, false, "  Board  "}},
    {"NinthLineCutTo28",
     "A\nB\n\n\n\n\n\n\n12345678901234567890123456789\n",
     {"A", "B", false, 0, false, false, false, false, "1234567890123456789012345678"}},
    {"LinesAfterTheNinthAreIgnored",
     "A\nB\n\n\n\n\n\n\nMy BBS\nY\nOther\n",
     {"A", "B", false, 0, false, false, false, false, "My BBS"}},
    {"EmptyLine3IsOffAndLine4StillTheLevel",
     "A\r\nB\r\n\r\n10\r\nY\r\n",
     {"A", "B", false, 10, true}},
    {"EmptyLine1", "\r\nB\r\n", {"", "B"}},
    {"FewerThanEightLinesWithoutLastLineEnd", "A\r\nB\r\ny", {"A", "B", true}},
    {"EmptyFile", "", {}},
    {"CtrlZEndsTheFile",
     "A\r\nB\r\nY\r\n10\r\n\x1AY\r\nY\r\nY\r\nY\r\nName\r\n",
     {"A", "B", true, 10}},
    {"CtrlZInsideALine",
     "BULL\x1A"
     "ET1\r\nB\r\n",
     {"BULL"}},
    {"CtrlZAfterTheLastLine",
     "A\r\nB\r\nY\r\n10\r\nY\r\nY\r\nY\r\nY\r\n\x1A",
     {"A", "B", true, 10, true, true, true, true}},
    {"FlagsNeedYFirst",
     "A\r\nB\r\n Y\r\n10\r\nN\r\nx\r\nYES\r\nyes\r\n",
     {"A", "B", false, 10, false, false, true, true}},
};

TEST(ConfigParserTest, ReadsEachLineByPosition) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    expectParsed(parseConfig(bytesOf(c.file)), c.want);
  }
}

// The cut to three characters comes before the conversion, so "1000" gives 100. Text that is not a
// number as a whole gives 0, as "10 " does for its trailing space, while a leading space is
// accepted. A $ starts a hexadecimal number: "$ff" is 255.
TEST(ConfigParserTest, Line4IsTheFirstThreeCharactersAsOneNumber) {
  const struct {
    std::string_view line;
    std::int16_t level;
  } cases[] = {
      {"10", 10}, {"10 ", 0},   {"ten", 0},   {"$A", 10},    {"$ff", 255}, {"-1", -1},
      {" 7", 7},  {"999", 999}, {"-99", -99}, {"1000", 100}, {"", 0},      {"+5", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("line 4 '") + std::string(c.line) + "'");
    EXPECT_EQ(parseConfig(bytesOf(withLine4(c.line))).settings().OmitLevel, c.level);
  }
}

TEST(ConfigParserTest, PiecesOfAnySizeGiveTheSameResult) {
  // A CR at the end of one piece and its LF at the start of the next must
  // still be one line end.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ConfigParser parser;
    for (char ch : c.file) {
      const std::uint8_t byte = static_cast<std::uint8_t>(ch);
      // With one byte per call, afterCr_, line_ and lineNumber_ must carry everything from call to
      // call. The loop also goes on after feed returns false, so the bytes behind a Ctrl-Z must
      // have no effect.
      parser.feed(std::span<const std::uint8_t>(&byte, 1));
    }
    parser.finish();
    expectParsed(parser, c.want);
  }
}

TEST(ConfigParserTest, AsksForNoMoreAfterTheNinthLineOrCtrlZ) {
  ConfigParser nine;
  // Eight lines have ended but the ninth is still open, so later bytes could extend the name.
  EXPECT_TRUE(nine.feed(bytesOf("A\r\nB\r\n\r\n\r\n\r\n\r\n\r\n\r\nName")));
  EXPECT_FALSE(nine.feed(bytesOf("\r\nmore")));

  ConfigParser ctrlZ;
  EXPECT_FALSE(ctrlZ.feed(bytesOf("A\r\n\x1A")));
  EXPECT_FALSE(ctrlZ.feed(bytesOf("B\r\n")));
  ctrlZ.finish();
  EXPECT_TRUE(ctrlZ.settings().AnsiScreenName.empty());
}

}  // namespace
