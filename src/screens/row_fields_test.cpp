/*
 * Pads small hand-made tables and reads back the rows and fields, covering full, short, blank and
 * unshown slots as well as control bytes.
 */
#include "screens/row_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(RowFields, PadEveryShownSlotToTheRowWidth) {
  RecentCallers callers;
  callers.clear(5);
  CallerEntry& full = callers.slots[0];
  // These four texts fill their columns exactly (22, 27, 9 and 8), so nothing may be cut or added.
  full.Name.assign("Margaret Eleanor Quinn");
  full.From.assign("Fort Lauderdale, FL, U.S.A.");
  full.DateText.assign("Dec. 22nd");
  full.TimeText.assign("11:59 pm");
  CallerEntry& shortDay = callers.slots[1];
  shortDay.Name.assign("Zed");
  shortDay.DateText.assign("Oct. 0 ");
  shortDay.TimeText.assign(" 0:25 pm");
  callers.slots[5].Name.assign("Unshown");

  padRowFields(callers);

  std::string row;
  appendRowContent(row, full);
  EXPECT_EQ(row, "Margaret Eleanor Quinn Fort Lauderdale, FL, U.S.A. Dec. 22nd 11:59 pm");
  row.clear();
  appendRowContent(row, shortDay);
  // Five spaces follow the 0: its own, two of padding, the separator and the time's leading one.
  EXPECT_EQ(row, "Zed" + std::string(19, ' ') + " " + std::string(27, ' ') + " Oct. 0     0:25 pm");
  for (int blank = 2; blank < 5; ++blank) {
    row.clear();
    appendRowContent(row, callers.slots[static_cast<std::size_t>(blank)]);
    EXPECT_EQ(row, std::string(kRowWidth, ' ')) << "slot " << blank + 1;
  }
  // Slot index 5 lies past the five shown, so padding must leave it alone.
  EXPECT_EQ(callers.slots[5].Name, "Unshown");
  EXPECT_TRUE(callers.slots[5].From.empty());
}

// What a caller typed is shown inert (text/inert_text.h), its glyphs kept.
TEST(RowFields, MakeCallerTypedControlBytesInert) {
  RecentCallers callers;
  callers.clear(10);
  // The literal is split because B is a hex digit and would otherwise join the \x05 escape.
  callers.slots[0].Name.assign(
      "\x1B[2J\x05"
      "Bob\x10\x02\x03");
  // The explicit length of 9 carries the text past its zero byte.
  callers.slots[0].From.assign(std::string_view("A\0B\x7F\x80\xFE\x1F ~", 9));
  padRowFields(callers);
  EXPECT_EQ(callers.slots[0].Name, "?[2J?Bob???" + std::string(11, ' '));
  EXPECT_EQ(callers.slots[0].From, "A?B?\x80\xFE? ~" + std::string(18, ' '));
}

}  // namespace
