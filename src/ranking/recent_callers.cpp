#include "ranking/recent_callers.h"

#include <utility>

void RecentCallers::clear(int count) {
  callerCount = count;
  for (CallerEntry& entry : shown())
    entry = CallerEntry{};
}

void RecentCallers::offer(CallerEntry candidate) {
  // Strictly older only: an entry passes the ones of equal stamp, so a new
  // caller lands after equals and a blank slot never takes a stamp of 0 or less.
  for (CallerEntry& entry : shown()) {
    if (entry.CallStamp < candidate.CallStamp) std::swap(entry, candidate);
  }
}

bool RecentCallers::takes(std::int32_t callStamp) const {
  // Every clear and offer leaves the slots in use most recent first, so the
  // last of them is the oldest: some slot is older than the stamp exactly
  // when that one is.
  return callerCount > 0 && slots[static_cast<std::size_t>(callerCount - 1)].CallStamp < callStamp;
}
