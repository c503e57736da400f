/*
 * Runs parseNumber over a table of texts and expected values, with refused texts expecting 0 like
 * a true zero.
 */
#include "util/number_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseNumberTest, FollowsTheConversionRule) {
  // The last three rows pin the range: 2147483648 is taken only with a minus sign before it.
  struct Case {
    std::string_view text;
    std::int32_t value;
  } cases[] = {
      {"10", 10},
      {"  7", 7},
      {"+5", 5},
      {"-1", -1},
      {"$A", 10},
      {"$ff", 255},
      {"-$10", -16},
      {"007", 7},
      {"10 ", 0},
      {"ten", 0},
      {"", 0},
      {" ", 0},
      {"-", 0},
      {"$", 0},
      {"5 ", 0},
      {"1-", 0},
      {"$G", 0},
      {"1A", 0},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parseNumber(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
