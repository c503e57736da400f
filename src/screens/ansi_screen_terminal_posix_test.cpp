// POSIX only: the emulated terminal (libvterm) is installed for POSIX builds only.
//
// The colour screen as a terminal shows it: where the frame, the box, the
// heading and the rows land, in which colours, and that nothing a caller typed
// acts on the terminal. Checked with a real terminal emulator.
#include <gtest/gtest.h>

#include <string>

#include "screens/ansi_screen.h"
#include "screens/ascii_screen.h"
#include "testing/emulated_terminal-posix.h"
#include "testing/expected_screens.h"

namespace {

using namespace screen_test;

// The colour screen of a layout, its rows in the colours `random` gives.
std::string ansiScreen(const Layout& l, RandomSource& random) {
  RowColours colours(random);
  return buildAnsiScreen(settingsFor(l), callersFor(l), colours);
}

// The fixture's expected rows as a terminal shows them: "  █│ " + content + " │█".
std::string framedRow(const std::string& middle) {
  return "  \u2588\u2502" + middle + "\u2502\u2588";
}

std::string utf8Row(const std::string& cp437Content) {
  std::string out;
  for (char c : cp437Content)
    out += c == '\x82' ? "\u00e9" : std::string(1, c);
  return out;
}

std::string repeated(const char* glyph, int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += glyph;
  return out;
}

struct LandingCase {
  const char* name;
  Layout layout;
  int frameTop;  // terminal row of the frame's first line
};

class AnsiScreenLanding : public testing::TestWithParam<LandingCase> {};

TEST_P(AnsiScreenLanding, DrawsTheFrameBoxHeadingAndRowsInPlace) {
  const LandingCase& c = GetParam();
  const int n = c.layout.callerCount;
  EmulatedTerminal terminal(80, 25);
  terminal.feedCp437(ansiScreen(c.layout, *rowColourScript()));

  const int top = c.frameTop;
  EXPECT_EQ(terminal.rowText(top), "  " + repeated("\u2584", 75));
  EXPECT_EQ(terminal.rowText(top + 1), "  \u2588\u250c" + repeated("\u2500", 71) + "\u2510\u2588");
  std::string heading = n == 5 ? kFiveHeading : kTenHeading;
  EXPECT_EQ(terminal.rowText(top + 2), framedRow(heading));
  EXPECT_EQ(terminal.rowText(top + 3), framedRow(std::string(71, ' ')));
  EXPECT_EQ(terminal.rowText(top + 4),
            framedRow("    NAME" + std::string(20, ' ') + "CALLING FROM" + std::string(14, ' ') +
                      "DATE" + std::string(6, ' ') + "TIME   "));
  for (int i = 0; i < n; ++i) {
    int row = top + 5 + i;
    const std::string content = utf8Row(rowContent(i, c.layout.filled));
    EXPECT_EQ(terminal.rowText(row), framedRow(" " + content + " ")) << "caller row " << i + 1;
    EXPECT_EQ(terminal.foreground(6, row), scriptedForeground(i) - 30) << "caller row " << i + 1;
    EXPECT_EQ(terminal.bold(6, row), scriptedIntensity(i) == 1) << "caller row " << i + 1;
  }
  EXPECT_EQ(terminal.rowText(top + n + 5),
            "  \u2588\u2514" + repeated("\u2500", 71) + "\u2518\u2588");
  EXPECT_EQ(terminal.rowText(top + n + 6), "  " + repeated("\u2580", 75));
  EXPECT_EQ(terminal.rowText(top - 1), "");
  EXPECT_EQ(terminal.rowText(top + n + 7), "");

  // Bold blue frame on black, white box, red heading, yellow titles.
  for (int row = top; row <= top + n + 6; ++row) {
    EXPECT_EQ(terminal.foreground(3, row), 4) << "frame row " << row;
    EXPECT_EQ(terminal.foreground(77, row), 4) << "frame row " << row;
    EXPECT_TRUE(terminal.bold(3, row));
    EXPECT_EQ(terminal.background(77, row), 0);
  }
  for (int row = top + 1; row <= top + n + 5; ++row) {
    EXPECT_EQ(terminal.foreground(4, row), 7) << "box row " << row;
    EXPECT_EQ(terminal.foreground(76, row), 7) << "box row " << row;
  }
  EXPECT_EQ(terminal.foreground(5 + 17, top + 2), 1);
  EXPECT_EQ(terminal.foreground(9, top + 4), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AnsiScreenLanding,
    testing::Values(LandingCase{"TenCallersThreeFilled", {10, 3, false, false, false}, 3},
                    LandingCase{"FiveCallers", {5, 5, false, false, false}, 3},
                    LandingCase{"AllCodes", {10, 10, true, true, true}, 4}),
    [](const auto& param) { return std::string(param.param.name); });

// A caller who typed an escape sequence and host control bytes into the name
// and the place gets them shown as '?', in both screens, and nothing else on
// the screen changes.
TEST(CallerTypedText, NeverReachesTheTerminalAsControls) {
  const Layout layout = {10, 2, false, false, false};
  RecentCallers callers = callersFor(layout);
  callers.slots[0].Name.assign(
      "\x1B[2J\x05"
      "Mallory\x1B[31m");
  callers.slots[0].From.assign("\x10\x02\x03Home\x7F\x1B[H");
  std::unique_ptr<RandomSource> script = rowColourScript();
  RowColours colours(*script);

  const std::string shownName = padded("?[2J?Mallory?[31m", 22);
  const std::string shownFrom = padded("???Home??[H", 27);
  std::string ascii = buildAsciiScreen(settingsFor(layout), callers);
  EXPECT_NE(
      ascii.find("  \xDB\xB3 " + shownName + " " + shownFrom + " Dec. 22nd 11:59 pm \xB3\xDB\r\n"),
      std::string::npos);
  std::string ansi = buildAnsiScreen(settingsFor(layout), callers, colours);
  for (const std::string* file : {&ascii, &ansi}) {
    for (char control : {'\x05', '\x10', '\x03', '\x7F'})
      EXPECT_EQ(file->find(control), std::string::npos) << static_cast<int>(control);
  }
  EXPECT_EQ(ascii.find('\x1B'), std::string::npos);
  EXPECT_EQ(ascii.find('\x02'), 0u);
  EXPECT_EQ(ascii.find('\x02', 1), std::string::npos);

  EmulatedTerminal terminal(80, 25);
  terminal.feedCp437(ansi);
  EXPECT_EQ(terminal.rowText(5), framedRow(kTenHeading));
  EXPECT_EQ(terminal.rowText(8),
            framedRow(" " + shownName + " " + shownFrom + " Dec. 22nd 11:59 pm "));
  EXPECT_EQ(terminal.foreground(30, 8), scriptedForeground(0) - 30);
}

}  // namespace
