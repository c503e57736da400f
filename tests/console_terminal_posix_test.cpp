// POSIX only: a pseudo-terminal, libvterm and the locale's code sets (iconv).
//
// The real binary on a real tty (a pseudo-terminal, read by libvterm) of the
// sizes a sysop's window has: the final picture is the run's final screen at
// the window's top left, clipped to it where it is smaller than 80 by 25,
// with nothing left of what the window showed before the run. In the C
// locale the terminal gets ASCII, with '?' for the rest of code page 437;
// so does the batch log.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "testing/bbs_fixture.h"
#include "testing/emulated_terminal-posix.h"
#include "testing/pseudo_terminal-posix.h"
#include "testing/test.h"

namespace {

// A caller whose name has code page 437 letters: JéRÖME.
const UserFields kUsers[] = {
    {.Name = "ALICE", .From = "Here", .LastSeenText = "03-05-24 14:07", .SecurityLevel = 10},
    {.Name = "J\x82R\x99ME",
     .From = "There",
     .LastSeenText = "03-06-24 09:00",
     .SecurityLevel = 10},
};

// UTF-8 text with every code point past ASCII as '?'.
std::string asAscii(std::string_view utf8) {
  std::string ascii;
  for (char c : utf8) {
    auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80) ascii.push_back(c);
    if (byte >= 0xC0) ascii.push_back('?');  // a sequence's first byte
  }
  return ascii;
}

void showEarlierOutput(EmulatedTerminal& terminal, int columns, int rows) {
  for (int row = 1; row <= rows; ++row) {
    terminal.feed("\x1b[" + std::to_string(row) + ";1H\x1b[33;44m");
    terminal.feed(
        std::string(static_cast<std::size_t>(columns), static_cast<char>('a' + row % 26)));
  }
  terminal.feed("\x1b[0m\x1b[" + std::to_string(rows) + ";1H");
}

TEST(ConsoleTerminalTest, AnyWindowShowsTheFinalScreenAtItsTopLeftAndNothingEarlier) {
  BbsFixture bbs;
  bbs.writeUsers(kUsers);
  ProgramResult logged = bbs.run();
  ASSERT_EQ(logged.exitCode, 0) << logged.output;
  ASSERT_NE(logged.output.find("Processing J\u00e9R\u00d6ME"), std::string::npos) << logged.output;

  struct Case {
    int columns, rows;
    bool cLocale;
  } cases[] = {{80, 24, false},  {60, 20, false}, {80, 25, false},
               {132, 43, false}, {80, 25, true},  {60, 20, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows) +
                 (c.cLocale ? " LC_ALL=C" : ""));
    // The final screen as the log has it, drawn on an 80 by 25 emulator.
    EmulatedTerminal expected(80, 25);
    std::string text = c.cLocale ? asAscii(logged.output) : logged.output;
    for (std::size_t start = 0, end, row = 1; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1, ++row) {
      expected.feed("\x1b[" + std::to_string(row) + ";1H" + text.substr(start, end - start));
    }

    PseudoTerminal window(c.columns, c.rows);
    std::vector<std::string> environment;
    if (c.cLocale) environment.push_back("LC_ALL=C");
    ProgramResult run = runOnTerminal(korvalenBinary(), bbs.root(), window, environment);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    if (c.cLocale) {
      std::string cells = cellBytes(run.output);
      for (char ch : cells)
        ASSERT_TRUE(ch >= 0x20 && ch < 0x7F) << int{static_cast<std::uint8_t>(ch)};
    }
    EmulatedTerminal terminal(c.columns, c.rows);
    showEarlierOutput(terminal, c.columns, c.rows);
    terminal.feed(run.output);
    for (int row = 1; row <= c.rows; ++row) {
      for (int column = 1; column <= c.columns; ++column) {
        char32_t glyph = column <= 80 && row <= 25 ? expected.glyph(column, row) : U' ';
        ASSERT_EQ(terminal.glyph(column, row), glyph) << "column " << column << " row " << row;
      }
    }
    EXPECT_EQ(terminal.cursorColumn(), 1);
    EXPECT_EQ(terminal.cursorRow(), std::min(20, c.rows));
  }

  // The batch log in the C locale: the same screen, byte for byte in ASCII.
  ProgramResult cLog = bbs.run({"LC_ALL=C"});
  ASSERT_EQ(cLog.exitCode, 0) << cLog.output;
  EXPECT_EQ(cLog.output, asAscii(logged.output));
}

}  // namespace

// A run that stops with an error message ends with the cursor at the start
// of the line below it, so the shell's prompt stands on a line of its own.
TEST(ConsoleTerminalTest, AnErrorStopLeavesThePromptALineOfItsOwn) {
  BbsFixture bbs;
  bbs.writeUsers(kUsers);
  std::filesystem::remove(bbs.root() / "SFNODE.DAT");
  PseudoTerminal window(80, 25);
  ProgramResult run = runOnTerminal(korvalenBinary(), bbs.root(), window);
  ASSERT_EQ(run.exitCode, 5) << run.output;
  EmulatedTerminal terminal(80, 25);
  terminal.feed(run.output);
  EXPECT_EQ(terminal.rowText(10).find("Could NOT locate SFNODE.DAT"), 12u);
  EXPECT_EQ(terminal.cursorColumn(), 1);
  EXPECT_EQ(terminal.cursorRow(), 12);
}
