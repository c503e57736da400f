/*
 * Draws the same sample screen through AnsiDisplay and PlainDisplay and checks what comes out of
 * their sinks. For AnsiDisplay the collected bytes are fed to an EmulatedTerminal, whose cells and
 * cursor are compared with the console model, so the tests mostly judge the resulting screen and
 * not the exact escape sequences. A hand-set clock decides whether a flush falls inside the draw
 * gap, and a sink that can refuse a send plays a failing terminal. PlainDisplay's output is
 * compared directly as text.
 */
#include "host/terminal.h"

#include <gtest/gtest.h>

#include <string>

#include "console/cp437.h"
#include "console/status_box.h"
#include "console/title_box.h"
#include "testing/emulated_terminal.h"

namespace {

// PC colours hold blue in bit 0 and red in bit 2, ANSI the reverse, so the two bits swap: PC 1
// (blue) becomes 4, PC 6 becomes 3.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A terminal that takes everything, kept in `out`.
TerminalSink collectInto(std::string& out) {
  // Holds a reference, so the string must outlive the display that owns this sink.
  return [&out](std::string_view b) {
    out.append(b);
    return true;
  };
}

// What the console shows, drawn by AnsiDisplay into a real terminal emulator.
struct Rendered {
  std::int64_t now = 0;
  std::string bytes;
  bool refuseNext = false;  // the terminal takes nothing of the next send
  TerminalOptions options;
  // The display copies `options` as it is built, so changing them afterwards does not reach it.
  // Its lambdas keep `this`, so a Rendered must stay where it was made.
  AnsiDisplay display{options,
                      [this](std::string_view b) {
                        if (refuseNext) {
                          refuseNext = false;
                          return false;
                        }
                        bytes.append(b);
                        return true;
                      },
                      [this] { return now; }};
  Console console{&display};
};

void expectTerminalMatches(const Console& console, const EmulatedTerminal& terminal) {
  for (int row = 1; row <= Console::kRows; ++row) {
    for (int column = 1; column <= Console::kColumns; ++column) {
      Cell cell = console.at(column, row);
      ASSERT_EQ(terminal.glyph(column, row), cp437::toUnicode(cell.ch))
          << "column " << column << " row " << row;
      // Bit 3 is brightness and adds 8 after the mapping: attribute 0x1E expects foreground 3 + 8
      // = 11 and background 4.
      int text = cell.attr & 0x0F;
      ASSERT_EQ(terminal.foreground(column, row), kAnsiOfPc[text & 7] + (text & 8))
          << "column " << column << " row " << row;
      ASSERT_EQ(terminal.background(column, row), kAnsiOfPc[(cell.attr >> 4) & 7])
          << "column " << column << " row " << row;
    }
  }
}

void drawSampleRun(Console& console) {
  showTitle(console, "1.0.0", "Dec 22 2026");
  drawStatusBox(console);
  showStatus(console, "      Reading Configuration File      ");
  console.flush();
  showDone(console);
  console.setBackground(kBlack);
  console.moveTo(25, 14);
  console.setTextColour(kYellow);
  console.write("Reading Record #1 of 2");
  console.clearToEndOfLine();
  console.flush();
  console.setTextColour(kBlue);
  console.moveTo(1, 20);
}

// The emulator shows the console cell for cell, and what the shell prints
// next stands at the console's cursor in the terminal's own colours.
TEST(AnsiDisplayTest, EmulatorShowsTheConsoleCellForCell) {
  Rendered r;
  drawSampleRun(r.console);
  r.console.finish();
  EmulatedTerminal terminal(80, 25);
  terminal.feed(r.bytes);
  expectTerminalMatches(r.console, terminal);
  EXPECT_EQ(terminal.cursorColumn(), 1);
  EXPECT_EQ(terminal.cursorRow(), 20);
  // One more character shows which attributes were left in force; -1 is the terminal's own colour.
  terminal.feed("x");
  EXPECT_EQ(terminal.foreground(1, 20), -1);
  EXPECT_EQ(terminal.background(1, 20), -1);
}

TEST(AnsiDisplayTest, LaterFlushesSendOnlyChangedCells) {
  Rendered r;
  drawSampleRun(r.console);
  r.console.finish();
  r.bytes.clear();
  // One second is well past the 40,000 microsecond gap, so the next flush draws.
  r.now += 1000000;
  // The "1" of "Record #1": the text starts at column 25 and 16 characters precede the digit.
  r.console.moveTo(41, 14);
  r.console.write("9");
  r.console.flush();
  EXPECT_LT(r.bytes.size(), 40u) << r.bytes;
  EXPECT_NE(r.bytes.find('9'), std::string::npos);
}

TEST(AnsiDisplayTest, UpdatesWithinTheIntervalAreSkippedButTheFinalStateIsDrawn) {
  Rendered r;
  r.console.clearScreen();
  r.console.flush();  // first frame
  std::size_t afterFirst = r.bytes.size();
  for (int i = 0; i < 1000; ++i) {
    // In total 10,000 microseconds, a quarter of the gap, so no flush in the loop may draw.
    r.now += 10;  // 1000 updates within 10 ms
    r.console.moveTo(1, 1);
    r.console.write(std::to_string(i));
    r.console.flush();
  }
  EXPECT_EQ(r.bytes.size(), afterFirst);
  r.console.finish();
  EmulatedTerminal terminal(80, 25);
  terminal.feed(r.bytes);
  EXPECT_EQ(terminal.rowText(1), "999");
}

// After a send the terminal did not take, nothing it shows can be trusted:
// the next draw is whole, so the final screen is still right.
TEST(AnsiDisplayTest, AfterAFailedSendTheNextDrawIsWhole) {
  Rendered r;
  drawSampleRun(r.console);
  r.console.flush();
  EmulatedTerminal terminal(80, 25);
  terminal.feed(r.bytes);
  r.bytes.clear();
  // Without this step the flush would be skipped, and the refusal would hit the send in finish()
  // instead.
  r.now += 1000000;
  r.console.moveTo(1, 3);
  r.console.write("lost");
  r.refuseNext = true;
  r.console.flush();
  terminal.feed("\x1b[2J");  // whatever became of the screen meanwhile
  r.console.finish();
  terminal.feed(r.bytes);
  expectTerminalMatches(r.console, terminal);
}

TEST(AnsiDisplayTest, DataBytesNeverReachTheTerminalAsControls) {
  Rendered r;
  r.console.clearScreen();
  r.console.write("\x1b[2J\x07\x1b]0;owned\x07");
  r.console.finish();
  EmulatedTerminal terminal(80, 25);
  terminal.feed(r.bytes);
  EXPECT_EQ(terminal.glyph(1, 1), U'←');  // CP437 0x1B shows as an arrow
  EXPECT_EQ(terminal.glyph(3, 1), U'2');
  // The display's own sequences start with ESC [, so the search is for ESC ], which only the data
  // could have brought.
  EXPECT_EQ(r.bytes.find("\x1b]"), std::string::npos);
}

TEST(AnsiDisplayTest, WithoutColourNoColourIsSent) {
  Rendered r;
  r.options.colour = false;
  // A second display is needed because r.display already has its copy of the options with colour
  // on.
  AnsiDisplay plain(r.options, collectInto(r.bytes), [] { return 0; });
  Console console(&plain);
  drawSampleRun(console);
  console.finish();
  EmulatedTerminal terminal(80, 25);
  terminal.feed(r.bytes);
  EXPECT_EQ(terminal.foreground(21, 10), -1);
  EXPECT_EQ(terminal.background(21, 10), -1);
  // substr counts bytes: 19 spaces and the three UTF-8 bytes of the corner make 22.
  EXPECT_EQ(terminal.rowText(9).substr(0, 22), std::string(19, ' ') + "┌");
}

TEST(PlainDisplayTest, PrintsTheFinalScreenOnceAsText) {
  std::string out;
  PlainDisplay display(true, collectInto(out));
  Console console(&display);
  drawSampleRun(console);
  console.flush();
  EXPECT_EQ(out, "");
  console.finish();
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  std::vector<std::string> lines;
  // Only text ended by a newline counts as a line, so the last row must have one too.
  for (std::size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(out.substr(start, end - start));
  }
  ASSERT_EQ(lines.size(), 14u);  // rows after the last non-blank one are dropped
  EXPECT_EQ(lines[0], std::string(19, ' ') + "╒══╡  Spitfire KORVALENERS Program  ╞══╕");
  // Index 11 is row 12: a blank row between filled ones stays as an empty line, without padding.
  EXPECT_EQ(lines[11], "");
  EXPECT_EQ(lines[13], std::string(24, ' ') + "Reading Record #1 of 2");
}

TEST(PlainDisplayTest, WithoutUtf8ControlBytesBecomeQuestionMarks) {
  std::string out;
  PlainDisplay display(false, collectInto(out));
  Console console(&display);
  console.clearScreen();
  console.write("a\x1b\x9b\xdb");
  console.finish();
  // The 24 blank rows below add nothing, not even newlines.
  EXPECT_EQ(out, "a??\xdb\n");
}

}  // namespace
