#include "ranking/recent_callers.h"

#include "app/run_state.h"
#include "console/status_box.h"

void RecentCallers::clear(int callerCount) {
  CallerCount = callerCount;
  for (int i = 0; i < CallerCount; ++i)
    Slots[i] = CallerEntry{};
}

void RecentCallers::offer(CallerEntry candidate) {
  (void)candidate;  // TODO: filled in by the ranking work
}

Status setUpRecentCallers(RunState& run) {
  showStatus(run.console, "        Initializing sort array       ");
  run.RecentCallers.clear(run.Settings.CallerCount());
  return Status::proceed();
}
