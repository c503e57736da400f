#include "run/driver.h"

#include <iterator>

#include "run/run_state.h"
#include "run/stages.h"

namespace {

// The order is fixed: the node and system files come before the title, so
// their messages stand on a cleared screen. The numbers are the stages' part
// of a run error's site.
struct Stage {
  StageNumber number;
  Status (*run)(RunState&);
};
constexpr Stage kStages[] = {
    {kNodeFilesStage, readNodeAndSystemFiles},
    {kTitleStage, drawTitle},
    {kConfigStage, readConfiguration},
    {kTableStage, setUpRecentCallers},
    {kUserScanStage, scanUsers},
    {kAsciiScreenStage, writeAsciiScreen},
    {kAnsiScreenStage, writeAnsiScreen},
    {kJsonStage, writeCallersJson},
    {kFinishStage, leaveConsole},
};

constexpr bool inRunOrder() {
  for (std::size_t i = 1; i < std::size(kStages); ++i) {
    if (kStages[i].number <= kStages[i - 1].number) return false;
  }
  return true;
}
static_assert(inRunOrder(), "stages are listed, and numbered, in the order they run");

}  // namespace

int runKorvalen(RunState& run) {
  int exitCode = 0;
  for (const Stage& stage : kStages) {
    Status status = stage.run(run);
    if (status.ended()) {
      exitCode = status.exitCode();
      break;
    }
  }
  // A run that stopped in mid-row, after its message, leaves the shell's
  // prompt a line of its own on a live terminal; on the last row the line
  // ends there rather than scroll the screen.
  if (run.console.column() != 1 && run.console.row() < Console::kRows) run.console.endLine();
  run.console.finish();
  return exitCode;
}
