/*
 * Runs the table stage for five and for ten callers on a table dirtied beforehand, then checks the
 * status row, its colours and which slots came out blank.
 */
#include <gtest/gtest.h>

#include "run/stages.h"
#include "testing/run_fixture.h"

namespace {

bool isBlank(const CallerEntry& entry) {
  return entry.Name.empty() && entry.From.empty() && entry.TimeText.empty() &&
         entry.DateText.empty() && entry.SecurityLevel == 0 && entry.CallStamp == 0;
}

TEST(TableStage, ShowsItsStatusAndBlanksTheSlotsInUse) {
  for (bool fiveCallers : {false, true}) {
    TestRun t;
    RunState& run = t.run;
    run.config.settings.FiveCallers = fiveCallers;
    // The stamp of 50 makes each slot non-blank, so the last loop can tell cleared slots from
    // untouched ones: with five callers, slots 0 to 4 must be blank and the rest must not.
    for (int i = 0; i < RecentCallers::kSlots; ++i)
      run.scan.recentCallers.slots[i].CallStamp = 50;

    Status status = setUpRecentCallers(run, run.config, &run.scan);

    EXPECT_FALSE(status.ended());
    EXPECT_EQ(t.console.rowText(10).substr(20, 38), "        Initializing sort array       ");
    EXPECT_EQ(t.console.at(21, 10).attr, kBlue << 4 | kYellow);
    int count = fiveCallers ? 5 : 10;
    EXPECT_EQ(run.scan.recentCallers.callerCount, count);
    for (int i = 0; i < RecentCallers::kSlots; ++i) {
      EXPECT_EQ(isBlank(run.scan.recentCallers.slots[i]), i < count) << "slot " << i + 1;
    }
  }
}

}  // namespace
