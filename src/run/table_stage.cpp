/*
 * Shows the stage's status, then clears the recent-callers table for the configured number of
 * callers.
 */
#include "console/status_box.h"
#include "run/run_state.h"
#include "run/stages.h"

Status setUpRecentCallers(RunState& run, const Configuration& config, ScanResult* scan) {
  showStatus(run.console, "        Initializing sort array       ");
  scan->recentCallers.clear(config.settings.callerCount());
  return Status::proceed();
}
