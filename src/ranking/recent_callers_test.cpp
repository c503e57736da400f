/*
 * Checks the recent-callers table from outside: named entries are offered and the slots in use are
 * compared as short texts, or field by field. A list of fixed cases spells out the order for ties,
 * blanks and overflow. Two more tests look at whole entries moving down and at the slots beyond
 * the count. The last test plays random runs of offers and compares the stamps held with a plain
 * model that filters, sorts and cuts the stamps offered.
 */
#include "ranking/recent_callers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Gives each field that isBlank() looks at a value of its own apart from the stamp, so an entry
// offered with stamp 0 would still show by name if it got into the table.
CallerEntry caller(std::string_view name, std::int32_t stamp) {
  CallerEntry entry;
  entry.Name.assign(name);
  entry.From.assign("From ");
  entry.From.append(name);
  entry.DateText.assign("Mar. 5th ");
  entry.TimeText.assign(" 2:07 pm");
  entry.SecurityLevel = 10;
  entry.CallStamp = stamp;
  return entry;
}

// A stamp of 0 alone does not make a slot blank: a caller offered with stamp 0 differs here by its
// texts and level, and slotsInUse() would print it as "zero:0" instead of "-".
bool isBlank(const CallerEntry& entry) {
  return entry.Name.empty() && entry.From.empty() && entry.TimeText.empty() &&
         entry.DateText.empty() && entry.SecurityLevel == 0 && entry.CallStamp == 0;
}

// The table's slots in use as "name:stamp", with "-" for a blank slot.
std::vector<std::string> slotsInUse(const RecentCallers& table) {
  std::vector<std::string> slots;
  for (int i = 0; i < table.callerCount; ++i) {
    const CallerEntry& entry = table.slots[i];
    slots.push_back(isBlank(entry)
                        ? "-"
                        : std::string(entry.Name.view()) + ":" + std::to_string(entry.CallStamp));
  }
  return slots;
}

// Offers are made in the order listed. In OldestDropsOut the first five leave 8, 6, 4, 3, 1; then
// 7 enters second, carries 6, 4 and 3 down one place each and pushes out 1; the final 2 is not
// newer than the 3 at the bottom and changes nothing.
TEST(RecentCallersTest, KeepsTheMostRecentFirst) {
  using Slots = std::vector<std::string>;
  struct Case {
    const char* name;
    int callerCount;
    std::vector<CallerEntry> offers;
    Slots slots;
  } cases[] = {
      {"FewerThanSlotsLeavesBlanks",
       5,
       {caller("a", 5), caller("b", 9), caller("c", 7)},
       {"b:9", "c:7", "a:5", "-", "-"}},
      {"EqualStampsKeepOfferOrder",
       5,
       {caller("A", 9), caller("B", 9)},
       {"A:9", "B:9", "-", "-", "-"}},
      // C carries A down past B, its equal: the run of nines comes out reversed.
      {"NewerAheadOfEqualsReordersThem",
       5,
       {caller("A", 9), caller("B", 9), caller("C", 10)},
       {"C:10", "B:9", "A:9", "-", "-"}},
      {"OldestDropsOut",
       5,
       {caller("a", 3), caller("b", 8), caller("c", 1), caller("d", 6), caller("e", 4),
        caller("f", 7), caller("g", 2)},
       {"b:8", "f:7", "d:6", "e:4", "a:3"}},
      {"TenSlots",
       10,
       {caller("a", 1), caller("b", 2), caller("c", 3), caller("d", 4), caller("e", 5),
        caller("f", 6), caller("g", 7), caller("h", 8), caller("i", 9), caller("j", 10),
        caller("k", 11)},
       {"k:11", "j:10", "i:9", "h:8", "g:7", "f:6", "e:5", "d:4", "c:3", "b:2"}},
      {"NeverCalledStaysOut",
       5,
       {caller("zero", 0), caller("neg", -5), caller("a", 4), caller("zero2", 0)},
       {"a:4", "-", "-", "-", "-"}},
      {"NegativeStampsNeverEnter",
       5,
       {caller("x", INT32_MIN), caller("y", -1)},
       {"-", "-", "-", "-", "-"}},
  };
  for (const Case& c : cases) {
    RecentCallers table;
    table.clear(c.callerCount);
    for (const CallerEntry& entry : c.offers)
      table.offer(entry);
    EXPECT_EQ(slotsInUse(table), c.slots) << c.name;
  }
}

// The second offer moves the first entry from slots[0] to slots[1]. Its texts and level differ
// from what caller() gives, so a field left behind in the move would show up as the newer entry's
// value.
TEST(RecentCallersTest, WholeEntriesTravelTogether) {
  RecentCallers table;
  table.clear(5);
  CallerEntry older = caller("Older", 100);
  older.From.assign("Springfield");
  older.DateText.assign("Jan. 1st ");
  older.TimeText.assign(" 9:05 am");
  older.SecurityLevel = -7;
  table.offer(older);
  table.offer(caller("Newer", 200));

  const CallerEntry& moved = table.slots[1];
  EXPECT_EQ(moved.Name, "Older");
  EXPECT_EQ(moved.From, "Springfield");
  EXPECT_EQ(moved.DateText, "Jan. 1st ");
  EXPECT_EQ(moved.TimeText, " 9:05 am");
  EXPECT_EQ(moved.SecurityLevel, -7);
  EXPECT_EQ(moved.CallStamp, 100);
}

TEST(RecentCallersTest, SlotsPastCallerCountAreNeverTouched) {
  RecentCallers table;
  for (int i = 0; i < RecentCallers::kSlots; ++i) {
    // Written straight into the slots, not offered, so that all ten hold known entries before
    // clear(5) blanks the first five.
    table.slots[i] = caller("old" + std::to_string(i), 1000 + i);
  }
  table.clear(5);
  // Stamps lie on both sides of the 1000 to 1009 in the untouched slots, and there are more offers
  // than slots: 11 pushes out 3 and 4000 pushes out 5. Neither a newer candidate nor a dropped
  // entry may spill into the sixth slot.
  for (int stamp : {5, 9, 7, 2000, 3, 11, 4000, 6})
    table.offer(caller("n", stamp));

  for (int i = 5; i < RecentCallers::kSlots; ++i) {
    EXPECT_EQ(table.slots[i].Name, "old" + std::to_string(i)) << "slot " << i + 1;
    EXPECT_EQ(table.slots[i].CallStamp, 1000 + i) << "slot " << i + 1;
  }
}

// For random runs of offers, the table holds exactly the CallerCount largest
// positive stamps offered, most recent first, each still with its own entry.
TEST(RecentCallersTest, HoldsTheLargestPositiveStampsOffered) {
  // The fixed seed makes a failing run come out the same on the next try.
  std::mt19937 random(20240517);
  for (int run = 0; run < 3000; ++run) {
    // The count alternates every run and the stamp range every third, so both counts meet both
    // ranges: run 0 is wide with ten slots, run 3 wide with five.
    int callerCount = run % 2 == 0 ? 10 : 5;
    int offers = std::uniform_int_distribution<int>(0, 30)(random);
    // A narrow range makes ties and non-positive stamps common; a wide one
    // reaches the ends of 32 bits.
    bool narrow = run % 3 != 0;
    std::uniform_int_distribution<std::int32_t> stamps =
        narrow ? std::uniform_int_distribution<std::int32_t>(-3, 12)
               : std::uniform_int_distribution<std::int32_t>(INT32_MIN, INT32_MAX);

    RecentCallers table;
    table.clear(callerCount);
    std::vector<std::int32_t> offered;
    for (int i = 0; i < offers; ++i) {
      offered.push_back(stamps(random));
      std::vector<std::string> before = slotsInUse(table);
      bool takes = table.takes(offered.back());
      // Each offer is named by its index, so an accepted one changes the slots' text even when its
      // stamp equals one already held.
      table.offer(caller(std::to_string(i), offered.back()));
      // An offer the table does not take leaves it as it was.
      ASSERT_EQ(takes, slotsInUse(table) != before) << "run " << run << " offer " << i;
    }

    // The model: blanks have stamp 0 and only a strictly newer stamp displaces them, so stamps of
    // 0 or less are left out before sorting and cutting to the table's size.
    std::vector<std::int32_t> expected;
    for (std::int32_t stamp : offered) {
      if (stamp > 0) expected.push_back(stamp);
    }
    std::sort(expected.begin(), expected.end(), std::greater<>());
    if (expected.size() > static_cast<std::size_t>(callerCount)) expected.resize(callerCount);

    std::vector<std::int32_t> held;
    std::set<int> offersHeld;
    int blanks = 0;
    for (int i = 0; i < callerCount; ++i) {
      const CallerEntry& entry = table.slots[i];
      if (isBlank(entry)) {
        ++blanks;
        continue;
      }
      ASSERT_EQ(blanks, 0) << "run " << run << ": an entry after a blank slot";
      // The name leads back to the offer, which shows whether the entry still has the stamp it
      // came with and whether one offer sits in two slots.
      int offer = std::stoi(std::string(entry.Name.view()));
      ASSERT_TRUE(offersHeld.insert(offer).second) << "run " << run << ": offer held twice";
      ASSERT_EQ(entry.CallStamp, offered[offer]) << "run " << run << ": entry lost its stamp";
      held.push_back(entry.CallStamp);
    }

    ASSERT_TRUE(std::is_sorted(held.begin(), held.end(), std::greater<>())) << "run " << run;
    std::vector<std::int32_t> heldSorted = held;
    std::sort(heldSorted.begin(), heldSorted.end(), std::greater<>());
    ASSERT_EQ(heldSorted, expected) << "run " << run;
    // With fewer positive offers than slots the rest must be blank: 3 positive stamps in a table
    // of 5 leave 2.
    ASSERT_EQ(blanks, callerCount - static_cast<int>(expected.size())) << "run " << run;
  }
}

}  // namespace
