#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

#include "ranking/recent_callers.h"

namespace {

// The table's own rule, word for word: the candidate travels down the
// slots in use, exchanged with every slot strictly older than it.
void offerBySwapping(RecentCallers& table, CallerEntry candidate) {
  for (CallerEntry& entry : table.shown()) {
    if (entry.CallStamp < candidate.CallStamp) std::swap(entry, candidate);
  }
}

// Filling the slot place() gives leaves the table as offering the whole
// entry by the rule does, ties and non-positive stamps included.
TEST(RecentCallersPlaceTest, FillingThePlaceEqualsOfferingByTheRule) {
  std::mt19937 random(7);
  std::uniform_int_distribution<std::int32_t> stamps(-2, 9);
  for (int run = 0; run < 2000; ++run) {
    RecentCallers placed, swapped;
    int callerCount = run % 2 == 0 ? 10 : 5;
    placed.clear(callerCount);
    swapped.clear(callerCount);
    for (int i = 0; i < 25; ++i) {
      CallerEntry candidate;
      candidate.Name.assign(std::to_string(i));
      candidate.CallStamp = stamps(random);
      offerBySwapping(swapped, candidate);
      bool takes = placed.takes(candidate.CallStamp);
      CallerEntry* slot = placed.place(candidate.CallStamp);
      ASSERT_EQ(slot != nullptr, takes);
      if (slot != nullptr) {
        ASSERT_EQ(slot->CallStamp, candidate.CallStamp);
        ASSERT_TRUE(slot->Name.empty());
        slot->Name = candidate.Name;
      }
      for (std::size_t s = 0; s < RecentCallers::kSlots; ++s) {
        ASSERT_EQ(placed.slots[s].Name, swapped.slots[s].Name) << "run " << run << " offer " << i;
        ASSERT_EQ(placed.slots[s].CallStamp, swapped.slots[s].CallStamp);
      }
    }
  }
}

}  // namespace
