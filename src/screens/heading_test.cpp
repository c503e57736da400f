/*
 * Checks the text both screens share: the heading's centring and the fixed-width caller rows,
 * including the replacement of control bytes in each. The row tests write straight into the slots,
 * without ranking, so they control exactly which slots are filled, blank or out of use.
 */
#include "screens/heading.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// before and after are the spaces expected on each side of text; together the three must come to
// 71 columns.
struct HeadingCase {
  int callerCount;
  const char* bbsName;
  int before;
  const char* text;
  int after;
};

TEST(HeadingLine, CentresTheTextInSeventyOneColumns) {
  // "THIS BBS" with Ten makes 38 characters, so pad is (72 - 38) / 2 = 17; the 72nd column is cut,
  // leaving 17 before and 16 after. With Five it is 39, and 16 fit on both sides.
  const HeadingCase kCases[] = {
      {10, "THIS BBS", 17, "The Last Ten Callers To THIS BBS Were:", 16},
      {5, "THIS BBS", 16, "The Last Five Callers To THIS BBS Were:", 16},
      {10, "THIS BB", 17, "The Last Ten Callers To THIS BB Were:", 17},
      {10, "", 21, "The Last Ten Callers To  Were:", 20},
      {5, "The Twenty-Eight Char BBS!!!", 6,
       "The Last Five Callers To The Twenty-Eight Char BBS!!! Were:", 6},
      // The sysop's name for the board is as inert as callers' text.
      {10, "Ace\x1b[5m\x03\x7f\xdb", 16, "The Last Ten Callers To Ace?[5m??\xdb Were:", 15},
  };
  for (const HeadingCase& c : kCases) {
    std::string expected = std::string(static_cast<std::size_t>(c.before), ' ') + c.text +
                           std::string(static_cast<std::size_t>(c.after), ' ');
    // Checks the case itself, so a miscounted margin is not mistaken for a fault in headingLine.
    ASSERT_EQ(expected.size(), 71u) << c.text;
    EXPECT_EQ(headingLine(c.callerCount, c.bbsName), expected) << c.text;
  }
}

TEST(RowFields, PadEveryShownSlotToTheRowWidth) {
  RecentCallers callers;
  callers.clear(5);
  CallerEntry& full = callers.slots[0];
  full.Name.assign("Margaret Eleanor Quinn");
  full.From.assign("Fort Lauderdale, FL, U.S.A.");
  full.DateText.assign("Dec. 22nd");
  full.TimeText.assign("11:59 pm");
  CallerEntry& shortDay = callers.slots[1];
  shortDay.Name.assign("Zed");
  shortDay.DateText.assign("Oct. 0 ");
  shortDay.TimeText.assign(" 0:25 pm");
  // Slot 5 is just past the five in use, so padRowFields must leave it as it is.
  callers.slots[5].Name.assign("Unshown");

  padRowFields(callers);

  std::string row;
  appendRowContent(row, full);
  EXPECT_EQ(row, "Margaret Eleanor Quinn Fort Lauderdale, FL, U.S.A. Dec. 22nd 11:59 pm");
  row.clear();
  appendRowContent(row, shortDay);
  // "Zed" gains 19 spaces to reach 22. "Oct. 0 " gains two to reach 9; with the separator and the
  // time's leading space, five spaces stand before 0:25.
  EXPECT_EQ(row, "Zed" + std::string(19, ' ') + " " + std::string(27, ' ') + " Oct. 0     0:25 pm");
  for (int blank = 2; blank < 5; ++blank) {
    row.clear();
    appendRowContent(row, callers.slots[static_cast<std::size_t>(blank)]);
    EXPECT_EQ(row, std::string(kRowWidth, ' ')) << "slot " << blank + 1;
  }
  EXPECT_EQ(callers.slots[5].Name, "Unshown");
  EXPECT_TRUE(callers.slots[5].From.empty());
}

// No byte a caller typed may act on a terminal or the host: controls and DEL
// become '?', everything else, code page 437 glyphs included, stays.
TEST(RowFields, MakeCallerTypedControlBytesInert) {
  RecentCallers callers;
  callers.clear(10);
  // "Bob" is a separate literal because B is a hex digit and would otherwise join the \x05 escape.
  callers.slots[0].Name.assign(
      "\x1B[2J\x05"
      "Bob\x10\x02\x03");
  // The explicit length of 9 keeps the embedded zero byte, where a plain C string would end after
  // "A".
  callers.slots[0].From.assign(std::string_view("A\0B\x7F\x80\xFE\x1F ~", 9));
  padRowFields(callers);
  EXPECT_EQ(callers.slots[0].Name, "?[2J?Bob???" + std::string(11, ' '));
  EXPECT_EQ(callers.slots[0].From, "A?B?\x80\xFE? ~" + std::string(18, ' '));

  // The name is assigned afresh on each pass because padding has stretched it to 22 characters.
  // Building it from a count and a character lets byte 0 through as well.
  for (int byte = 0; byte < 256; ++byte) {
    callers.slots[1].Name.assign(std::string(1, static_cast<char>(byte)));
    padRowFields(callers);
    bool control = byte < 0x20 || byte == 0x7F;
    EXPECT_EQ(callers.slots[1].Name[0], control ? '?' : static_cast<char>(byte)) << byte;
  }
}

}  // namespace
