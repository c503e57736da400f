/*
 * Syncs replaced folders before the normal exit, so a failure there ends as a run error.
 */
#include "run/run_state.h"
#include "run/stages.h"
#include "run/stop.h"

Status leaveConsole(RunState& run) {
  if (int error = run.files.syncReplacedFolders()) {
    return stop(run, RunError{error, kSyncReplacedFolders});
  }
  run.console.setTextColour(kBlue);
  run.console.moveTo(1, 20);
  return stop(run, ExitCode::kNormal);
}
