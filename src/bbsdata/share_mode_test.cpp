/*
 * Checks shareModeByte for the five modes of its table and for numbers outside it.
 */
#include "bbsdata/share_mode.h"

#include <gtest/gtest.h>

namespace {

TEST(ShareModeTest, ByteForEachModeOnBothDosVersions) {
  struct Case {
    int mode;
    std::uint8_t dos3, dos2;
  } cases[] = {{0, 0x20, 0x00}, {1, 0x11, 0x01}, {2, 0x02, 0x02}, {3, 0x40, 0x00}, {4, 0x41, 0x01}};
  for (const Case& c : cases) {
    // 0x77 is no table value, so a result that merely kept the current byte would fail here.
    EXPECT_EQ(shareModeByte(c.mode, 3, 0x77), c.dos3) << c.mode;
    EXPECT_EQ(shareModeByte(c.mode, 7, 0x77), c.dos3) << c.mode;
    EXPECT_EQ(shareModeByte(c.mode, 2, 0x77), c.dos2) << c.mode;
  }
}

TEST(ShareModeTest, OtherModesLeaveTheByte) {
  for (int mode : {-1, 5, 7, 255}) {
    // Outside the table the byte passed in must come back.
    EXPECT_EQ(shareModeByte(mode, 3, 0x40), 0x40) << mode;
    EXPECT_EQ(shareModeByte(mode, 2, 0x02), 0x02) << mode;
  }
}

}  // namespace
