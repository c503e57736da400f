/*
 * Draws the waiting notice for several names on one console and checks its text, its colours and
 * that the stage's cursor and colours return after each draw, then blanks it with waitOver().
 */
#include "run/held_file_notice.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/test.h"

namespace {

TEST(HeldFileNotice, SaysWhatItWaitsForAndLeavesTheStagesCursorAndColours) {
  Console console;
  // Position and colours differ from the notice's own row 12 and yellow on black, so a missed
  // restore shows.
  console.moveTo(30, 14);
  console.setTextColour(kLightRed);
  console.setBackground(kBlue);
  HeldFileNotice notice(console);
  // In the last case 79 columns less 37 for the opening words and 17 for the seconds leave 25
  // letters of the name.
  struct Case {
    std::string name;
    int secondsLeft;
    std::string row;
  } cases[] = {
      {"C:\\SF\\TEXT\\BULLET1.BBS", 5,
       "Waiting for another program to close BULLET1.BBS (5 seconds left)"},
      {"SFUSERS.DAT", 1, "Waiting for another program to close SFUSERS.DAT (1 second left)"},
      {"D:BULL.CLR", 2, "Waiting for another program to close BULL.CLR (2 seconds left)"},
      {"www/callers.json", 3, "Waiting for another program to close callers.json (3 seconds left)"},
      // A long name gives way to the seconds left, within a message's width.
      {"www/" + std::string(60, 'n') + ".json", 4,
       "Waiting for another program to close " + std::string(25, 'n') + " (4 seconds left)"},
  };
  for (const Case& c : cases) {
    notice.waiting(c.name, c.secondsLeft);
    EXPECT_EQ(trimmedRow(console, kHeldFileNoticeRow), c.row);
    // Black background is 0, so the attribute equals the text colour alone.
    EXPECT_EQ(console.at(1, kHeldFileNoticeRow).attr, kYellow);
    EXPECT_EQ(console.column(), 30);
    EXPECT_EQ(console.row(), 14);
    EXPECT_EQ(console.textColour(), kLightRed);
    EXPECT_EQ(console.background(), kBlue);
  }
  notice.waitOver();
  EXPECT_EQ(trimmedRow(console, kHeldFileNoticeRow), "");
  EXPECT_EQ(console.column(), 30);
  EXPECT_EQ(console.textColour(), kLightRed);
}

}  // namespace
