/*
 * Draws the title and the status box on a Console and reads the cells back, both characters and
 * colour attributes. Both boxes span columns 20 to 59, the title on rows 1 to 8 and the status box
 * on rows 9 to 11. Each test makes its own Console, so nothing carries over between them.
 */
#include "console/title_box.h"

#include <gtest/gtest.h>

#include <string>

#include "console/status_box.h"

namespace {

std::string textAt(const Console& console, int column, int row, int length) {
  // Columns count from 1 but string offsets from 0, so column 20 is offset 19.
  return std::string(console.rowText(row).substr(static_cast<std::size_t>(column - 1),
                                                 static_cast<std::size_t>(length)));
}

TEST(TitleBoxTest, FrameAndTextsStandOnTheirCellsInTheirColours) {
  Console console;
  // A background other than black beforehand lets the 0x07 checks below show that the title resets
  // the colours outside its box.
  console.setBackground(kRed);
  showTitle(console, "1.0.0", "Dec 22 2026");

  EXPECT_EQ(textAt(console, 20, 1, 4), "\xD5\xCD\xCD\xB5");
  EXPECT_EQ(textAt(console, 56, 1, 4), "\xC6\xCD\xCD\xB8");
  EXPECT_EQ(textAt(console, 24, 1, 32), "  Spitfire KORVALENERS Program  ");
  for (int row = 2; row <= 7; ++row) {
    EXPECT_EQ(console.at(20, row).ch, 0xB3) << row;
    EXPECT_EQ(console.at(59, row).ch, 0xB3) << row;
  }
  EXPECT_EQ(textAt(console, 20, 8, 40), "\xD4" + std::string(38, '\xCD') + "\xBE");
  EXPECT_EQ(textAt(console, 23, 6, 35), "Version 1.0.0 COMPILED  Dec 22 2026");

  // The high digit is the background and the low one the foreground: 0x1F is 1 (blue) under F
  // (white).
  EXPECT_EQ(console.at(20, 1).attr, 0x1F);  // white frame on blue
  EXPECT_EQ(console.at(25, 1).attr, 0x1E);  // yellow title on blue
  EXPECT_EQ(console.at(23, 6).attr, 0x1E);
  EXPECT_EQ(console.at(60, 1).attr, 0x07);  // outside the box: cleared on black
  EXPECT_EQ(console.at(1, 9).attr, 0x07);
  EXPECT_EQ(console.rowText(9), std::string(80, ' '));
  // Every credit line fits inside the frame.
  for (int row = 2; row <= 7; ++row)
    EXPECT_EQ(console.at(59, row).ch, 0xB3);
}

TEST(StatusBoxTest, BoxStatusAndDone) {
  Console console;
  drawStatusBox(console);
  showStatus(console, "      Reading Configuration File      ");
  EXPECT_EQ(textAt(console, 20, 9, 40), "\xDA" + std::string(38, '\xC4') + "\xBF");
  EXPECT_EQ(textAt(console, 20, 11, 40), "\xC0" + std::string(38, '\xC4') + "\xD9");
  EXPECT_EQ(textAt(console, 20, 10, 40), "\xB3      Reading Configuration File      \xB3");
  EXPECT_EQ(console.at(20, 9).attr, 0x1F);
  EXPECT_EQ(console.at(21, 10).attr, 0x1E);

  showStatus(console, "0123456789");
  showStatus(console, "abc");  // shorter: the old tail stays
  EXPECT_EQ(textAt(console, 21, 10, 10), "abc3456789");
  showStatus(console, "   Creating ASCII screen.       ");
  showDone(console);
  EXPECT_EQ(textAt(console, 50, 10, 5), "DONE!");
  EXPECT_EQ(console.at(50, 10).attr, 0x1C);  // light red on blue

  // Status text starts at column 21, so this one's trailing spaces must reach column 54 to wipe
  // the old DONE! from columns 50 to 54.
  showStatus(console, "   Creating ANSI screen.           ");
  EXPECT_EQ(textAt(console, 50, 10, 5), "     ");
  showDone(console);
  EXPECT_EQ(textAt(console, 21, 10, 35), "   Creating ANSI screen.     DONE! ");
}

}  // namespace
