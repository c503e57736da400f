#include "ranking/recent_callers.h"

#include <array>
#include <cstddef>
#include <cstdint>

void RecentCallers::clear(int count) {
  callerCount = count;
  for (CallerEntry& entry : shown())
    entry = CallerEntry{};
}

void RecentCallers::offer(CallerEntry candidate) {
  if (CallerEntry* slot = place(candidate.CallStamp)) *slot = candidate;
}

CallerEntry* RecentCallers::place(std::int32_t callStamp) {
  if (!takes(callStamp)) return nullptr;
  // The candidate travels down the table, changing places with every entry
  // strictly older than the one it carries: an entry passes the ones of equal
  // stamp, so a new caller lands after equals and a blank slot never takes a
  // stamp of 0 or less. Found by stamps first, the places are then moved
  // into once each, the last of them dropped, rather than swapped whole.
  std::array<std::size_t, kSlots> changes{};
  std::size_t count = 0;
  std::int32_t carried = callStamp;
  for (std::size_t i = 0; i < static_cast<std::size_t>(callerCount); ++i) {
    if (slots[i].CallStamp < carried) {
      carried = slots[i].CallStamp;
      changes[count++] = i;
    }
  }
  for (std::size_t k = count - 1; k > 0; --k)
    slots[changes[k]] = slots[changes[k - 1]];
  CallerEntry& entry = slots[changes[0]];
  entry = CallerEntry{};
  entry.CallStamp = callStamp;
  return &entry;
}

std::int32_t RecentCallers::stampToBeat() const {
  // Every clear and offer leaves the slots in use most recent first, so the
  // last of them is the oldest: some slot is older than the stamp exactly
  // when that one is.
  if (callerCount <= 0) return INT32_MAX;
  return slots[static_cast<std::size_t>(callerCount - 1)].CallStamp;
}

bool RecentCallers::takes(std::int32_t callStamp) const {
  return callStamp > stampToBeat();
}
