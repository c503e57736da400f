#include "bbsdata/share_mode.h"

#include <gtest/gtest.h>

#include "app/run_state.h"
#include "host/memory_file_system.h"

namespace {

TEST(ShareModeTest, ByteForEachModeOnBothDosVersions) {
  struct Case {
    int mode;
    std::uint8_t dos3, dos2;
  } cases[] = {{0, 0x20, 0x00}, {1, 0x11, 0x01}, {2, 0x02, 0x02}, {3, 0x40, 0x00}, {4, 0x41, 0x01}};
  for (const Case& c : cases) {
    EXPECT_EQ(shareModeByte(c.mode, 3, 0x77), c.dos3) << c.mode;
    EXPECT_EQ(shareModeByte(c.mode, 7, 0x77), c.dos3) << c.mode;
    EXPECT_EQ(shareModeByte(c.mode, 2, 0x77), c.dos2) << c.mode;
  }
}

TEST(ShareModeTest, OtherModesLeaveTheByte) {
  for (int mode : {-1, 5, 7, 255}) {
    EXPECT_EQ(shareModeByte(mode, 3, 0x40), 0x40) << mode;
    EXPECT_EQ(shareModeByte(mode, 2, 0x02), 0x02) << mode;
  }
}

TEST(ShareModeTest, SetShareModeWorksOnTheRunAsDosThree) {
  Console console;
  MemoryFileSystem files;
  auto random = makeSeededRandom(1);
  RunState run(console, files, *random);
  EXPECT_EQ(run.OpenMode, 0x02);
  SetShareMode(run, 0);
  EXPECT_EQ(run.OpenMode, 0x20);
  SetShareMode(run, 7);
  EXPECT_EQ(run.OpenMode, 0x20);
  SetShareMode(run, 2);
  EXPECT_EQ(run.OpenMode, 0x02);
}

}  // namespace
