#include "run/stop.h"

#include <gtest/gtest.h>

#include <string>

#include "run/run_state.h"
#include "run/stages.h"
#include "testing/memory_file_system.h"

namespace {

struct Fixture {
  struct Counting : Display {
    int updates = 0;
    void update(const Console&) override { ++updates; }
    void finish(const Console&) override {}
  } display;
  Console console{&display};
  MemoryFileSystem files;
  std::unique_ptr<RandomSource> random = makeSeededRandom(1);
  RunState run{console, files, *random};
};

TEST(StopTest, EndsWithTheCodeAndFlushes) {
  Fixture f;
  Status status = stop(f.run, ExitCode::kConfigMissing);
  EXPECT_TRUE(status.ended());
  EXPECT_EQ(status.exitCode(), 2);
  EXPECT_EQ(f.display.updates, 1);
  EXPECT_FALSE(Status::proceed().ended());
}

TEST(StopTest, RunErrorShowsItsMessageOnALineOfItsOwn) {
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
      f.console.moveTo(1, row);
      f.console.write(std::string(79, 'x'));
    }
    f.console.moveTo(c.startColumn, 5);
    Status status = stop(f.run, RunError{c.number, {c.stage, c.operation}});
    EXPECT_EQ(status.exitCode(), c.number);
    std::string_view row = f.console.rowText(c.messageRow);
    EXPECT_EQ(row.substr(0, row.find_last_not_of(' ') + 1), c.message);
    EXPECT_EQ(f.console.column(), 1);
    EXPECT_EQ(f.console.row(), c.messageRow + 1);
  }
}

}  // namespace
