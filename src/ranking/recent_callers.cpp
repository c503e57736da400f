#include "ranking/recent_callers.h"

#include <utility>

#include "app/run_state.h"
#include "console/status_box.h"

void RecentCallers::clear(int callerCount) {
  CallerCount = callerCount;
  for (int i = 0; i < CallerCount; ++i)
    Slots[i] = CallerEntry{};
}

void RecentCallers::offer(CallerEntry candidate) {
  // Strictly older only: an entry passes the ones of equal stamp, so a new
  // caller lands after equals and a blank slot never takes a stamp of 0 or less.
  for (int i = 0; i < CallerCount; ++i) {
    if (Slots[i].CallStamp < candidate.CallStamp) std::swap(Slots[i], candidate);
  }
}

Status setUpRecentCallers(RunState& run) {
  showStatus(run.console, "        Initializing sort array       ");
  run.RecentCallers.clear(run.Settings.CallerCount());
  return Status::proceed();
}
