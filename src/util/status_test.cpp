/*
 * Checks siteText on numbers that show its zero padding, upper-case letters, digit order and
 * largest values.
 */
#include "util/status.h"

#include <gtest/gtest.h>

namespace {

TEST(SiteTextTest, GivesFourUpperCaseHexDigitsEach) {
  struct Case {
    ErrorSite site;
    const char* text;
  } cases[] = {
      {{0, 0}, "0000:0000"},
      {{7, 2}, "0007:0002"},
      {{0x00AB, 0x0C0D}, "00AB:0C0D"},
      {{0xFFFF, 0xFFFF}, "FFFF:FFFF"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(siteText(c.site), c.text) << c.text;
}

}  // namespace
