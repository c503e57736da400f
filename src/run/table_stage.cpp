/*
 * Clears the recent-callers table for the configured number of callers, so the settings must be
 * read first.
 */
#include "console/status_box.h"
#include "run/run_state.h"
#include "run/stages.h"

Status setUpRecentCallers(RunState& run) {
  showStatus(run.console, "        Initializing sort array       ");
  run.recentCallers.clear(run.settings.callerCount());
  return Status::proceed();
}
