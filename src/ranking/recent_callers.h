// RecentCallers keeps the callerCount most recent callers offered to it, most
// recent first, without ever sorting the user file: each offer carries the
// candidate down the table, trading places with every strictly older entry
// it meets (done as one move per place), and drops whatever comes out at the
// bottom. Ten fixed slots; only the first callerCount (10, or 5 when the
// configuration asks for five) are used.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "ranking/caller_entry.h"

struct RecentCallers {
  static constexpr int kSlots = 10;

  // Slot i (counted from 1) is slots[i - 1].
  std::array<CallerEntry, kSlots> slots{};
  int callerCount = kSlots;

  // Uses slots 1 to `count` from now on and makes them blank.
  void clear(int count);
  void offer(CallerEntry candidate);
  // offer() in place: makes room where an entry with this stamp would go
  // and returns that slot, holding only the stamp, for the caller to fill;
  // nullptr (and no change) when the table would drop the entry. A caller
  // that reads entries from records need not build one to offer it.
  CallerEntry* place(std::int32_t callStamp);
  // Whether offering an entry with this stamp would change the table (some
  // slot in use is strictly older), so a caller can leave out building an
  // entry that would only be dropped. Relies on the slots in use being most
  // recent first, as clear() and offer() leave them.
  bool takes(std::int32_t callStamp) const;
  // The stamp an entry must be strictly above to be taken, as takes()
  // judges it, for a caller that keeps it at hand between offers.
  std::int32_t stampToBeat() const;

  // Slots 1 to callerCount, in order: what the screens show.
  std::span<const CallerEntry> shown() const {
    return std::span(slots).first(static_cast<std::size_t>(callerCount));
  }
  std::span<CallerEntry> shown() {
    return std::span(slots).first(static_cast<std::size_t>(callerCount));
  }
};
