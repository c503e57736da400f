#include <gtest/gtest.h>

#include <string>
#include "tools/generated_board.h"

namespace {

// "MM-DD-YY HH:MM" as year, month, day, hour and minute: texts in call order
// compare in this order.
std::string callOrder(std::string_view text) {
  return std::string(text.substr(6, 2)) + std::string(text.substr(0, 2)) +
         std::string(text.substr(3, 2)) + std::string(text.substr(9, 2)) +
         std::string(text.substr(12, 2));
}

// Last calls rise from one user to the next across minutes, days, months
// and years, up to ten million users; the rest of a user is the generated one.
TEST(AscendingBoardTest, EveryUserCallsAfterTheOneBefore) {
  const std::uint64_t starts[] = {1, 1439, 40319, 483839, 9999000};
  for (std::uint64_t start : starts) {
    std::string previous = callOrder(ascendingUser(start).LastSeenText);
    for (std::uint64_t n = start + 1; n <= start + 1000; ++n) {
      GeneratedUser user = ascendingUser(n);
      std::string order = callOrder(user.LastSeenText);
      ASSERT_GT(order, previous) << n << ": " << user.LastSeenText.view();
      previous = order;
      ASSERT_EQ(user.Name, generatedUser(n).Name) << n;
    }
  }
  EXPECT_EQ(ascendingUser(1).LastSeenText, "01-01-00 00:01");
  EXPECT_EQ(ascendingUser(40320).LastSeenText, "02-01-00 00:00");
}

}  // namespace
