/*
 * Checks the heading's wording, centring and inert name against hand-counted margins.
 */
#include "screens/heading.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct HeadingCase {
  int callerCount;
  const char* bbsName;
  int before;
  const char* text;
  int after;
};

TEST(HeadingLine, CentresTheTextInSeventyOneColumns) {
  // A 38-character text gets (72 - 38) / 2 = 17 spaces before it, and the 71-column limit leaves
  // 16 after. Odd lengths, such as 39, come out even on both sides.
  const HeadingCase kCases[] = {
      {10, "THIS BBS", 17, "The Last Ten Callers To THIS BBS Were:", 16},
      {5, "THIS BBS", 16, "The Last Five Callers To THIS BBS Were:", 16},
      {10, "THIS BB", 17, "The Last Ten Callers To THIS BB Were:", 17},
      {10, "", 21, "The Last Ten Callers To  Were:", 20},
      {5, "The Twenty-Eight Char BBS!!!", 6,
       "The Last Five Callers To The Twenty-Eight Char BBS!!! Were:", 6},
      // The sysop's name for the board is as inert as callers' text.
      {10, "Ace\x1b[5m\x03\x7f\xdb", 16, "The Last Ten Callers To Ace?[5m??\xdb Were:", 15},
  };
  for (const HeadingCase& c : kCases) {
    std::string expected = std::string(static_cast<std::size_t>(c.before), ' ') + c.text +
                           std::string(static_cast<std::size_t>(c.after), ' ');
    // Catches a miscounted margin in the table before it can look like a fault in the heading.
    ASSERT_EQ(expected.size(), 71u) << c.text;
    EXPECT_EQ(headingLine(c.callerCount, c.bbsName), expected) << c.text;
  }
}

}  // namespace
