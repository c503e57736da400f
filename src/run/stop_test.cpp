/*
 * Checks the exit code, the flush and the run-error line of stop(), using a display that counts
 * its updates. The Status handed back is inspected directly, so no driver is needed.
 */
#include "run/stop.h"

#include <gtest/gtest.h>

#include <string>

#include "run/stages.h"
#include "testing/run_fixture.h"
#include "testing/test.h"

namespace {

struct CountingDisplay : Display {
  int updates = 0;
  void update(const Console&) override { ++updates; }
  void finish(const Console&) override {}
};

// A run whose display counts the flushes.
struct Fixture {
  // Declared before `t`, which is given its address.
  CountingDisplay display;
  TestRun t{makeSeededRandom(1), &display};
};

TEST(StopTest, EndsWithTheCodeAndFlushes) {
  Fixture f;
  Status status = stop(f.t.run, ExitCode::kConfigMissing);
  EXPECT_TRUE(status.ended());
  EXPECT_EQ(status.exitCode(), 2);
  EXPECT_EQ(f.display.updates, 1);
  EXPECT_FALSE(Status::proceed().ended());
}

TEST(StopTest, RunErrorShowsItsMessageOnALineOfItsOwn) {
  // A message starts on the current row only from column 1: starting at column 40 of row 5 it
  // moves to row 6, and the cursor ends on row 7. Sites are padded to four hexadecimal digits, so
  // operation 0x1A shows as 001A.
  struct Case {
    int startColumn;
    int number;
    std::uint16_t stage, operation;
    int messageRow;
    const char* message;
  } cases[] = {
      {1, 101, kAsciiScreenStage, 2, 5, "Runtime error 101 at 0007:0002."},
      {40, 100, kUserScanStage, 0x1A, 6, "Runtime error 100 at 0006:001A."},
      {1, 5, 0xBEEF, 0xF00D, 5, "Runtime error 5 at BEEF:F00D."},
  };
  for (const Case& c : cases) {
    Fixture f;
    for (int row = 5; row <= 6; ++row) {  // whatever stood there before goes
      f.t.console.moveTo(1, row);
      f.t.console.write(std::string(79, 'x'));
    }
    f.t.console.moveTo(c.startColumn, 5);
    Status status = stop(f.t.run, RunError{c.number, {c.stage, c.operation}});
    EXPECT_EQ(status.exitCode(), c.number);
    EXPECT_EQ(trimmedRow(f.t.console, c.messageRow), c.message);
    EXPECT_EQ(f.t.console.column(), 1);
    EXPECT_EQ(f.t.console.row(), c.messageRow + 1);
  }
}

}  // namespace
