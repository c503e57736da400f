/*
 * Compares the plain screen with kept files and checks properties a comparison alone would not
 * explain: line count, place of the control codes, equal line widths and an untouched input table.
 * The screens come from a Layout, whose values are, in order, caller slots, filled slots, start
 * code, clear screen and end codes.
 */
#include "screens/ascii_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/expected_screens.h"

namespace {

using namespace screen_test;

struct AsciiCase {
  const char* name;
  Layout layout;
  // CR LF pairs expected: 7 fixed lines, one per slot whether filled or blank, and one more for
  // the start code. Five slots with a start code give 7 + 5 + 1 = 13.
  int lines;
};

class AsciiScreenFile : public testing::TestWithParam<AsciiCase> {};

std::string asciiScreen(const Layout& l) {
  return buildAsciiScreen(settingsFor(l), callersFor(l));
}

TEST_P(AsciiScreenFile, IsItsKeptFile) {
  const AsciiCase& c = GetParam();
  std::string file = asciiScreen(c.layout);
  EXPECT_EQ(file, expectedAsciiScreen(c.layout));
  std::size_t lineEnds = 0;
  for (std::size_t at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", at + 1))
    ++lineEnds;
  EXPECT_EQ(lineEnds, static_cast<std::size_t>(c.lines));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AsciiScreenFile,
    testing::Values(AsciiCase{"TenFilled", {10, 10, false, false, false}, 17},
                    AsciiCase{"ThreeFilledSevenBlank", {10, 3, false, false, false}, 17},
                    AsciiCase{"FiveCallers", {5, 5, false, false, false}, 12},
                    AsciiCase{"FiveCallersTwoFilled", {5, 2, false, false, false}, 12},
                    AsciiCase{"StartCode", {10, 10, true, false, false}, 18},
                    AsciiCase{"EndCodes", {10, 10, false, false, true}, 17},
                    AsciiCase{"AllCodesClearScreenIgnored", {5, 4, true, true, true}, 13},
                    AsciiCase{"FiveCallersBothCodes", {5, 5, true, false, true}, 13},
                    AsciiCase{"NoCallers", {10, 0, false, false, false}, 17}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(AsciiScreenFile, ControlCodesStandFirstAndLast) {
  std::string file = asciiScreen({10, 10, true, false, true});
  // The start code has a line to itself, while 0x02 shares the top frame line.
  EXPECT_EQ(file.substr(0, 7), "\x03\r\n\x02  \xDC");
  EXPECT_EQ(file.substr(file.size() - 5), "\xDF\x05\x10\r\n");

  file = asciiScreen({10, 10, false, false, false});
  EXPECT_EQ(file.substr(0, 4), "\x02  \xDC");
  EXPECT_EQ(file.substr(file.size() - 3), "\xDF\r\n");
}

// Blank slots keep the frame: every line between the top and bottom block
// lines is 77 characters, so the right border stands in one column.
TEST(AsciiScreenFile, EveryFrameLineIsTheSameWidth) {
  for (int filled : {0, 3, 10}) {
    std::string file = asciiScreen({10, filled, false, false, false});
    // The top block line is left out: its leading 0x02 makes it 78 bytes, and it ends in a half
    // block.
    std::size_t start = file.find("\r\n") + 2;
    // The final CR LF begins at size - 2, so searching back from size - 3 finds the one before it,
    // and 2 further on the bottom block line starts. The loop stops there, as that line ends in
    // 0xDF, not 0xDB.
    std::size_t lastLine = file.rfind("\r\n", file.size() - 3) + 2;
    for (std::size_t end = file.find("\r\n", start); start < lastLine;
         start = end + 2, end = file.find("\r\n", start)) {
      std::string line = file.substr(start, end - start);
      EXPECT_EQ(line.size(), 77u) << filled << " filled: " << line;
      EXPECT_EQ(line.back(), '\xDB') << filled << " filled: " << line;
    }
  }
}

// The heading comes from the settings' BBS name, and the table is padded in
// a copy: the caller's table is left as the scan made it.
TEST(AsciiScreenFile, HeadingFromTheBbsNameAndRowsPaddedInACopy) {
  Settings settings = settingsFor({10, 2, false, false, false});
  settings.BbsName.assign("The Ivory Tower");
  const RecentCallers callers = callersFor({10, 2, false, false, false});
  std::string file = buildAsciiScreen(settings, callers);
  // "The Last Ten Callers To The Ivory Tower Were:" is 45: 13 spaces before, 13 after.
  const std::string margin(13, ' ');
  EXPECT_NE(file.find("\xB3" + margin + "The Last Ten Callers To The Ivory Tower Were:" + margin +
                      "\xB3"),
            std::string::npos);
  EXPECT_NE(file.find("\xB3 " + rowContent(9, 2) + " \xB3"), std::string::npos);
  // Padding in place would have left 22 spaces here.
  EXPECT_TRUE(callers.slots[9].Name.empty());
  // Comparison is byte for byte, so trailing spaces would fail this too.
  EXPECT_EQ(callers.slots[0].Name, "Dave Kowalski");
}

}  // namespace
