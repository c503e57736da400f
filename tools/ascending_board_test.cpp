#include <gtest/gtest.h>

#include "ranking/call_values.h"
#include "tools/generated_board.h"

namespace {

// Stamps rise from one user to the next across minutes, days, months and
// years, up to ten million users; the rest of a user is the generated one.
TEST(AscendingBoardTest, EveryUserCallsAfterTheOneBefore) {
  const std::uint64_t starts[] = {1, 1439, 40319, 483839, 9999000};
  for (std::uint64_t start : starts) {
    std::int32_t previous = callStamp(ascendingUser(start).LastSeenText);
    for (std::uint64_t n = start + 1; n <= start + 1000; ++n) {
      GeneratedUser user = ascendingUser(n);
      std::int32_t stamp = callStamp(user.LastSeenText);
      ASSERT_GT(stamp, previous) << n << ": " << user.LastSeenText.view();
      previous = stamp;
      ASSERT_EQ(user.Name, generatedUser(n).Name) << n;
    }
  }
  EXPECT_EQ(ascendingUser(1).LastSeenText, "01-01-00 00:01");
  EXPECT_EQ(ascendingUser(40320).LastSeenText, "02-01-00 00:00");
}

}  // namespace
