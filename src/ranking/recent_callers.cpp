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

bool RecentCallers::takes(std::int32_t CallStamp) const {
  // Every clear and offer leaves the slots in use most recent first, so the
  // last of them is the oldest: some slot is older than the stamp exactly
  // when that one is.
  return CallerCount > 0 && Slots[CallerCount - 1].CallStamp < CallStamp;
}

Status setUpRecentCallers(RunState& run) {
  showStatus(run.console, "        Initializing sort array       ");
  run.RecentCallers.clear(run.Settings.CallerCount());
  return Status::proceed();
}
