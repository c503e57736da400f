#include "run/run_state.h"

#include <gtest/gtest.h>

#include "testing/memory_file_system.h"

namespace {

TEST(ShareModeTest, SetShareModeWorksOnTheRunAsDosThree) {
  Console console;
  MemoryFileSystem files;
  auto random = makeSeededRandom(1);
  RunState run(console, files, *random);
  EXPECT_EQ(run.openMode, 0x02);
  SetShareMode(run, 0);
  EXPECT_EQ(run.openMode, 0x20);
  SetShareMode(run, 7);
  EXPECT_EQ(run.openMode, 0x20);
  SetShareMode(run, 2);
  EXPECT_EQ(run.openMode, 0x02);
}

}  // namespace
