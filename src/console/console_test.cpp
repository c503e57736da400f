/*
 * Drives a Console through short scripts and checks the model they leave. Each ConsoleCase gets a
 * fresh console, and afterwards the cursor and one probed cell must match. Another test compares
 * all 2000 cells after a write and a clear, for seven start columns and every length from 0 to
 * 100. The last test counts the calls that reach a Display.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct ConsoleCase {
  const char* name;
  std::function<void(Console&)> act;
  int column, row;            // expected cursor
  int probeColumn, probeRow;  // a cell to check
  char ch;
  std::uint8_t attr;
};

// GoogleTest finds this function by its name and parameter type and uses it to print the case;
// without it the parameter would appear as a dump of bytes.
void PrintTo(const ConsoleCase& c, std::ostream* os) {
  *os << c.name;
}

class ConsoleOperation : public testing::TestWithParam<ConsoleCase> {};

TEST_P(ConsoleOperation, LeavesCursorAndCell) {
  const ConsoleCase& c = GetParam();
  Console console;
  c.act(console);
  EXPECT_EQ(console.column(), c.column);
  EXPECT_EQ(console.row(), c.row);
  Cell cell = console.at(c.probeColumn, c.probeRow);
  EXPECT_EQ(cell.ch, static_cast<std::uint8_t>(c.ch));
  EXPECT_EQ(cell.attr, c.attr);
}

const ConsoleCase kConsoleCases[] = {
    {"ClearFillsInCurrentColours",
     [](Console& con) {
       con.moveTo(10, 10);
       con.write("x");
       con.setBackground(4);
       con.setTextColour(14);
       // The fill uses the colours set just before: background 4 and text 14 give 0x4E, also in
       // the cell that held the x.
       con.clearScreen();
     },
     1, 1, 10, 10, ' ', 0x4E},
    {"WriteUsesCurrentColours",
     [](Console& con) {
       con.setTextColour(15);
       con.setBackground(1);
       con.moveTo(20, 9);
       // Two bytes from column 20 leave the cursor at 22, and the second has attribute 0x1F, from
       // background 1 and text 15.
       con.write("\xDA\xC4");
     },
     22, 9, 21, 9, '\xC4', 0x1F},
    {"MoveOffScreenIsIgnored",
     [](Console& con) {
       con.moveTo(5, 6);
       // This move and the next three each break one limit, and the valid half must not be applied
       // either: the cursor stays at (5,6).
       con.moveTo(81, 1);
       con.moveTo(0, 3);
       con.moveTo(3, 26);
       con.moveTo(3, 0);
     },
     5, 6, 5, 6, ' ', 0x07},
    {"ClearToEndOfLineKeepsCursor",
     [](Console& con) {
       con.moveTo(1, 14);
       con.write(std::string(80, 'a'));
       con.moveTo(30, 14);
       con.setBackground(1);
       con.clearToEndOfLine();
     },
     30, 14, 80, 14, ' ', 0x17},
    {"ClearToEndOfLineLeavesTheStart",
     [](Console& con) {
       con.moveTo(1, 14);
       con.write(std::string(80, 'a'));
       con.moveTo(30, 14);
       con.clearToEndOfLine();
     },
     30, 14, 29, 14, 'a', 0x07},
    {"ClearAfterAShorterLineRemovesTheLongerOne",
     [](Console& con) {
       con.moveTo(25, 15);
       con.write(std::string(40, 'a'));
       // The 40 letters fill columns 25 to 64, so this clears only 65 to 80. The last clear starts
       // at 27 and has to remove the rest of the letters, up to the probed column 64.
       con.clearToEndOfLine();
       con.moveTo(25, 15);
       con.write("bb");
       con.clearToEndOfLine();
     },
     27, 15, 64, 15, ' ', 0x07},
    {"ClearAgainInOtherColoursRecolours",
     [](Console& con) {
       con.moveTo(25, 16);
       con.clearToEndOfLine();
       con.setBackground(1);
       con.clearToEndOfLine();
     },
     25, 16, 80, 16, ' ', 0x17},
    {"WriteIntoACleanTailThenClearBehindIt",
     [](Console& con) {
       con.clearScreen();
       con.moveTo(70, 3);
       con.write("z");
       con.moveTo(10, 3);
       con.clearToEndOfLine();
     },
     10, 3, 70, 3, ' ', 0x07},
    {"WriteWrapsAfterColumn80",
     [](Console& con) {
       con.moveTo(79, 3);
       // a and b fill columns 79 and 80, and c lands in column 1 of row 4, leaving the cursor at
       // 2.
       con.write("abc");
     },
     2, 4, 1, 4, 'c', 0x07},
    {"EndLineOnLastRowScrolls",
     [](Console& con) {
       con.moveTo(1, 2);
       con.write("second");
       con.moveTo(1, 25);
       con.write("last");
       con.endLine();
     },
     1, 25, 1, 1, 's', 0x07},
    {"ScrollBlanksTheNewBottomRow",
     [](Console& con) {
       con.moveTo(1, 25);
       con.write("last");
       con.setBackground(1);
       // The row that moves up keeps the colours it was written in, so the l in row 24 still has
       // 0x07 although the background is now 1.
       con.endLine();
     },
     1, 25, 1, 24, 'l', 0x07},
    {"WritingColumn80OfRow25Scrolls",
     [](Console& con) {
       con.moveTo(80, 25);
       // The row is full after this byte, so the screen scrolls at once and the z ends up in row
       // 24.
       con.write("z");
     },
     1, 25, 80, 24, 'z', 0x07},
    {"BytesAreStoredUninterpreted",
     [](Console& con) {
       con.moveTo(1, 1);
       // Six bytes take six cells and leave the cursor at column 7; neither the escape sequence
       // nor the CR LF acts on it.
       con.write("\x1b[2J\r\n");
     },
     7, 1, 1, 1, '\x1b', 0x07},
};

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleOperation, testing::ValuesIn(kConsoleCases),
                         [](const auto& test) { return std::string(test.param.name); });

// Writes and clears move runs of cells in pieces; every length and column
// must leave exactly the cells a cell-by-cell model leaves, no more.
TEST(ConsoleTest, RunsOfEveryLengthTouchOnlyTheirCells) {
  std::string text;
  // The characters run from '!' to 'z' and never include a space, so a written cell cannot pass
  // for a blank one.
  for (int i = 0; i < 100; ++i)
    text.push_back(static_cast<char>('!' + i % 90));
  for (int column : {1, 2, 25, 64, 65, 79, 80}) {
    for (int length = 0; length <= 100; ++length) {
      Console console;
      console.setBackground(kBlue);
      // A blue background marks the untouched cells, so a write or clear that goes too far shows
      // up in the attribute.
      console.clearScreen();
      console.moveTo(column, 5);
      console.setTextColour(kYellow);
      console.setBackground(kBlack);
      console.write(std::string_view(text).substr(0, length));
      console.setTextColour(kLightRed);
      console.clearToEndOfLine();

      // For column 79 and length 3 the start is 398 and the end 401, which is column 2 of row 6.
      int end = (5 - 1) * 80 + (column - 1) + length;  // one past the last cell written
      int cursor = (console.row() - 1) * 80 + (console.column() - 1);
      ASSERT_EQ(cursor, end) << column << " " << length;
      // When the text ends exactly in column 80 the cursor is already on the next row, and the
      // clear then covers that whole row.
      int rowEnd = (console.row() - 1) * 80 + 80;  // the clear reaches the cursor's row end
      for (int i = 0; i < 80 * 25; ++i) {
        Cell cell = console.at(i % 80 + 1, i / 80 + 1);
        Cell expected{' ', kBlue << 4 | kLightGrey};
        int start = (5 - 1) * 80 + (column - 1);
        if (i >= start && i < end) {
          expected = {static_cast<std::uint8_t>(text[i - start]), kYellow};
        } else if (i >= end && i < rowEnd) {
          expected = {' ', kLightRed};
        }
        ASSERT_EQ(cell, expected) << "column " << column << " length " << length << " cell "
                                  << i % 80 + 1 << "," << i / 80 + 1;
      }
    }
  }
}

TEST(ConsoleTest, FlushAndFinishReachTheDisplay) {
  // Counting the two kinds of call apart shows that flush reaches only update, and finish only
  // finish.
  struct Counting : Display {
    int updates = 0, finishes = 0;
    void update(const Console&) override { ++updates; }
    void finish(const Console&) override { ++finishes; }
  } display;
  Console console(&display);
  console.flush();
  console.flush();
  console.finish();
  EXPECT_EQ(display.updates, 2);
  EXPECT_EQ(display.finishes, 1);
}

}  // namespace
