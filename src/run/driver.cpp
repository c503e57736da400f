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
// Each row hands its stage the parts of the run it reads and the one it makes.
constexpr Stage kStages[] = {
    {kNodeFilesStage, [](RunState& run) { return readNodeAndSystemFiles(run, &run.board); }},
    {kTitleStage, drawTitle},
    {kConfigStage, [](RunState& run) { return readConfiguration(run, run.board, &run.config); }},
    {kTableStage, [](RunState& run) { return setUpRecentCallers(run, run.config, &run.scan); }},
    {kUserScanStage,
     [](RunState& run) { return scanUsers(run, run.board, run.config, &run.scan); }},
    {kAsciiScreenStage, [](RunState& run) { return writeAsciiScreen(run, run.config, run.scan); }},
    {kAnsiScreenStage, [](RunState& run) { return writeAnsiScreen(run, run.config, run.scan); }},
    {kJsonStage,
     [](RunState& run) { return writeCallersJson(run, run.board, run.config, run.scan); }},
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
