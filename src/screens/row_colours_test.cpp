/*
 * Tests RowColours with a script that fixes every draw, then over many seeds for the properties
 * that must hold whatever the numbers are.
 */
#include "screens/row_colours.h"

#include <gtest/gtest.h>

#include <set>

#include "testing/scripted_random.h"

namespace {

TEST(RowColours, DrawsUntilInRangeAndUnlikeThePreviousRow) {
  // Row 1: 0, 30 and 38-and-over never come (38 cannot), 31 does; bold 1.
  // Row 2: 31 again is refused, 37 taken; normal 0. Row 3: 37 refused, 36.
  screen_test::ScriptedRandom random({0, 30, 31, 1, 31, 37, 0, 37, 37, 36, 1});
  RowColours colours(random);
  RowColour first = colours.next();
  RowColour second = colours.next();
  RowColour third = colours.next();
  EXPECT_EQ(first.foreground, 31);
  EXPECT_EQ(first.intensity, 1);
  EXPECT_EQ(second.foreground, 37);
  EXPECT_EQ(second.intensity, 0);
  EXPECT_EQ(third.foreground, 36);
  EXPECT_EQ(third.intensity, 1);
  // The rows take 4, 3 and 4 draws, so the whole script is used: each row draws its intensity
  // once, after a foreground is accepted.
  EXPECT_EQ(random.used(), 11u);
}

TEST(RowColours, NeverRepeatOnAdjacentRowsAndUseEveryColour) {
  std::set<int> foregrounds, firstRowForegrounds, intensities;
  // 300 seeds of ten rows give 3000 colours, ample for all seven to turn up, in first rows too.
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    auto random = makeSeededRandom(seed);
    RowColours colours(*random);
    // 0 is no valid foreground, so the first row passes the comparison.
    int previous = 0;
    for (int row = 0; row < 10; ++row) {
      RowColour colour = colours.next();
      ASSERT_GE(colour.foreground, 31);
      ASSERT_LE(colour.foreground, 37);
      ASSERT_TRUE(colour.intensity == 0 || colour.intensity == 1);
      ASSERT_NE(colour.foreground, previous) << "seed " << seed << " row " << row;
      previous = colour.foreground;
      foregrounds.insert(colour.foreground);
      intensities.insert(colour.intensity);
      if (row == 0) firstRowForegrounds.insert(colour.foreground);
    }
  }
  EXPECT_EQ(foregrounds.size(), 7u);
  EXPECT_EQ(firstRowForegrounds.size(), 7u);
  EXPECT_EQ(intensities.size(), 2u);
}

}  // namespace
