#include "screens/row_colours.h"

#include <gtest/gtest.h>

#include <set>

#include "screens/screen_test_fixture.h"

namespace {

TEST(RowColours, DrawsUntilInRangeAndUnlikeThePreviousRow) {
  // Row 1: 0, 30 and 38-and-over never come (38 cannot), 31 does; bold 1.
  // Row 2: 31 again is refused, 37 taken; normal 0. Row 3: 37 refused, 36.
  screen_test::ScriptedRandom random({0, 30, 31, 1, 31, 37, 0, 37, 37, 36, 1});
  RowColours colours(random);
  RowColour first = colours.next();
  RowColour second = colours.next();
  RowColour third = colours.next();
  EXPECT_EQ(first.Foreground, 31);
  EXPECT_EQ(first.Intensity, 1);
  EXPECT_EQ(second.Foreground, 37);
  EXPECT_EQ(second.Intensity, 0);
  EXPECT_EQ(third.Foreground, 36);
  EXPECT_EQ(third.Intensity, 1);
  EXPECT_EQ(random.used(), 11u);
}

TEST(RowColours, NeverRepeatOnAdjacentRowsAndUseEveryColour) {
  std::set<int> foregrounds, firstRowForegrounds, intensities;
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    auto random = makeSeededRandom(seed);
    RowColours colours(*random);
    int previous = 0;
    for (int row = 0; row < 10; ++row) {
      RowColour colour = colours.next();
      ASSERT_GE(colour.Foreground, 31);
      ASSERT_LE(colour.Foreground, 37);
      ASSERT_TRUE(colour.Intensity == 0 || colour.Intensity == 1);
      ASSERT_NE(colour.Foreground, previous) << "seed " << seed << " row " << row;
      previous = colour.Foreground;
      foregrounds.insert(colour.Foreground);
      intensities.insert(colour.Intensity);
      if (row == 0) firstRowForegrounds.insert(colour.Foreground);
    }
  }
  EXPECT_EQ(foregrounds.size(), 7u);
  EXPECT_EQ(firstRowForegrounds.size(), 7u);
  EXPECT_EQ(intensities.size(), 2u);
}

}  // namespace
