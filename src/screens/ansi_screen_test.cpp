/*
 * Checks the colour screen's bytes against kept screens for a range of layouts, then spells out
 * the control codes at both ends of the file. Both tests build the screen through the same helper
 * with a new RowColours, so no row colour carries over from one screen to the next.
 */
#include "screens/ansi_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "screens/ascii_screen.h"
#include "testing/expected_screens.h"

namespace {

using namespace screen_test;

// The colour screen of a layout, its rows in the colours `random` gives.
std::string ansiScreen(const Layout& l, RandomSource& random) {
  RowColours colours(random);
  return buildAnsiScreen(settingsFor(l), callersFor(l), colours);
}
std::string ansiScreen(const Layout& l) {
  // Enough where the row colours don't matter. The temporary source lives until the end of this
  // statement, so the reference RowColours holds stays valid throughout the build.
  return ansiScreen(l, *makeSeededRandom(1));
}

struct AnsiCase {
  // Becomes the end of the test's name, so it must be unique and hold no spaces.
  const char* name;
  Layout layout;
};

class AnsiScreenFile : public testing::TestWithParam<AnsiCase> {};

// The colours come from a script, since a kept file can match only if the draws repeat exactly.
TEST_P(AnsiScreenFile, IsItsKeptFile) {
  EXPECT_EQ(ansiScreen(GetParam().layout, *rowColourScript()),
            expectedAnsiScreen(GetParam().layout));
}

INSTANTIATE_TEST_SUITE_P(Layouts, AnsiScreenFile,
                         testing::Values(AnsiCase{"TenFilled", {10, 10, false, false, false}},
                                         AnsiCase{"ThreeFilledSevenBlank",
                                                  {10, 3, false, false, false}},
                                         AnsiCase{"FiveCallers", {5, 5, false, false, false}},
                                         AnsiCase{"StartCode", {10, 10, true, false, false}},
                                         AnsiCase{"ClearScreen", {10, 10, false, true, false}},
                                         AnsiCase{"EndCodes", {10, 10, false, false, true}},
                                         AnsiCase{"AllCodesFiveCallers", {5, 2, true, true, true}},
                                         AnsiCase{"AllCodesFiveFilled", {5, 5, true, true, true}},
                                         AnsiCase{"NoCallers", {10, 0, false, false, false}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(AnsiScreenFile, ControlCodesStandAfterTheColourAndLast) {
  std::string file = ansiScreen({10, 10, true, true, true});
  // 3 + 10 + 3 + 4 + 1 = 21 bytes: the clear-screen sequence follows the start code's line.
  EXPECT_EQ(file.substr(0, 21), "\x02\r\n\x1B[1;34;40m\x03\r\n\x1B[2J\x1B");
  EXPECT_EQ(file.substr(file.size() - 10), "\x1B[0m\r\n\x05\x10\r\n");

  file = ansiScreen({10, 10, false, false, false});
  EXPECT_EQ(file.substr(0, 17), "\x02\r\n\x1B[1;34;40m\x1B[1B");
  EXPECT_EQ(file.substr(file.size() - 6), "\x1B[0m\r\n");
}

}  // namespace
