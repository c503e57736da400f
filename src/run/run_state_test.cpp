/*
 * Checks that a share mode replaces the run's open-mode byte, while 7 leaves the byte of the mode
 * before it.
 */
#include "run/run_state.h"

#include <gtest/gtest.h>

#include "testing/run_fixture.h"

namespace {

TEST(ShareModeTest, SetShareModeWorksOnTheRunAsDosThree) {
  TestRun t;
  RunState& run = t.run;
  EXPECT_EQ(run.openMode, 0x02);
  SetShareMode(run, 0);
  EXPECT_EQ(run.openMode, 0x20);
  SetShareMode(run, 7);
  EXPECT_EQ(run.openMode, 0x20);
  SetShareMode(run, 2);
  EXPECT_EQ(run.openMode, 0x02);
}

}  // namespace
