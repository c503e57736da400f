// RecentCallers keeps the CallerCount most recent callers offered to it, most
// recent first, without ever sorting the user file: each offer carries the
// candidate down the table, swapping it with every older entry it meets, and
// drops whatever comes out at the bottom. Ten fixed slots; only the first
// CallerCount are used.
#pragma once

#include <array>
#include <cstdint>

#include "app/stop.h"
#include "ranking/caller_entry.h"

struct RecentCallers {
  static constexpr int kSlots = 10;

  // Slot i (counted from 1) is Slots[i - 1].
  std::array<CallerEntry, kSlots> Slots{};
  int CallerCount = kSlots;

  // Makes slots 1 to `callerCount` blank.
  void clear(int callerCount);
  void offer(CallerEntry candidate);
  // Whether offering an entry with this stamp would change the table (some
  // slot in use is strictly older), so a caller can leave out building an
  // entry that would only be dropped. Relies on the slots in use being most
  // recent first, as clear() and offer() leave them.
  bool takes(std::int32_t CallStamp) const;
};

struct RunState;

// The table set-up stage: shows its status text and blanks the slots in use.
Status setUpRecentCallers(RunState& run);
