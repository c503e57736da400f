// POSIX only: libvterm, pseudo-terminals and code sets through iconv (glyphTableFor).

#include "console/terminal_display.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <optional>
#include <string>
#include <utility>

#include "console/status_box.h"
#include "console/title_box.h"
#include "host/terminal-posix.h"
#include "testing/emulated_terminal-posix.h"
#include "testing/pseudo_terminal-posix.h"
#include "testing/test.h"
#include "text/cp437.h"

namespace {

constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A terminal that takes everything, kept in `out`.
TerminalSink collectInto(std::string& out) {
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
  std::optional<TerminalSize> nextSize = TerminalSize{};  // what the next draw learns of the size
  TerminalOptions options;
  AnsiDisplay display{options,
                      [this](std::string_view b) {
                        if (refuseNext) {
                          refuseNext = false;
                          return false;
                        }
                        bytes.append(b);
                        return true;
                      },
                      [this] { return now; },
                      [this] { return std::exchange(nextSize, std::nullopt); }};
  Console console{&display};
};

char32_t asIs(char32_t glyph) {
  return glyph;
}

// An emulator `size` big shows the console's cells that fit at its top left,
// each glyph as `shownAs` says the code set has it, and nothing elsewhere:
// no earlier output, no wrapped or scrolled cell.
void expectTerminalShows(const Console& console, const EmulatedTerminal& terminal,
                         TerminalSize size, char32_t (*shownAs)(char32_t) = asIs) {
  for (int row = 1; row <= size.rows; ++row) {
    for (int column = 1; column <= size.columns; ++column) {
      bool inModel = column <= Console::kColumns && row <= Console::kRows;
      Cell cell = inModel ? console.at(column, row) : Cell{};
      int text = cell.attr & 0x0F;
      ASSERT_EQ(terminal.glyph(column, row), inModel ? shownAs(cp437::toUnicode(cell.ch)) : U' ')
          << "column " << column << " row " << row;
      ASSERT_EQ(terminal.foreground(column, row), inModel ? kAnsiOfPc[text & 7] + (text & 8) : -1)
          << "column " << column << " row " << row;
      ASSERT_EQ(terminal.background(column, row), inModel ? kAnsiOfPc[(cell.attr >> 4) & 7] : -1)
          << "column " << column << " row " << row;
    }
  }
}

void expectTerminalMatches(const Console& console, const EmulatedTerminal& terminal) {
  expectTerminalShows(console, terminal, TerminalSize{});
}

// What a shell left on the terminal before the run: every cell written, in
// colours, the cursor on the last row.
void showEarlierOutput(EmulatedTerminal& terminal, TerminalSize size) {
  for (int row = 1; row <= size.rows; ++row) {
    terminal.feed("\x1b[" + std::to_string(row) + ";1H\x1b[33;44m");
    terminal.feed(
        std::string(static_cast<std::size_t>(size.columns), static_cast<char>('a' + row % 26)));
  }
  terminal.feed("\x1b[0m\x1b[" + std::to_string(size.rows) + ";1H");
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
  terminal.feed("x");
  EXPECT_EQ(terminal.foreground(1, 20), -1);
  EXPECT_EQ(terminal.background(1, 20), -1);
}

TEST(AnsiDisplayTest, LaterFlushesSendOnlyChangedCells) {
  Rendered r;
  drawSampleRun(r.console);
  r.console.finish();
  r.bytes.clear();
  r.now += 1000000;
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
  EXPECT_EQ(r.bytes.find("\x1b]"), std::string::npos);
}

char32_t inLatin1(char32_t glyph) {
  return glyph <= 0xFF && (glyph < 0x7F || glyph >= 0xA0) ? glyph : U'?';
}

char32_t inAscii(char32_t glyph) {
  return glyph < 0x7F ? glyph : U'?';
}

// In the C locale's ASCII and in Latin-1 the terminal gets each glyph the
// code set has as its own byte and '?' for the others, and never a control:
// read in that code set, it shows the model with those question marks.
TEST(AnsiDisplayTest, EachCodeSetShowsTheGlyphsItHasAndNoControl) {
#ifdef KORVALEN_STATIC
  GTEST_SKIP() << "a static build's iconv has no modules, so no code set but UTF-8 and ASCII";
#endif
  struct Case {
    const char* codeSet;
    char32_t (*shownAs)(char32_t);
    bool latin1;
  } cases[] = {
      {"UTF-8", asIs, false},
      {"ISO-8859-1", inLatin1, true},
      {"ANSI_X3.4-1968", inAscii, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codeSet);
    std::string bytes;
    TerminalOptions options;
    options.glyphs = glyphTableFor(c.codeSet);
    AnsiDisplay display(options, collectInto(bytes), [] { return 0; });
    Console console(&display);
    drawSampleRun(console);
    for (int row = 0; row < 8; ++row) {  // every byte, 32 to a row
      console.moveTo(1, 17 + row);
      for (int column = 0; column < 32; ++column)
        console.write(static_cast<char>(row * 32 + column));
    }
    console.finish();
    std::string cells = cellBytes(bytes);
    for (char ch : cells) {
      auto b = static_cast<std::uint8_t>(ch);
      bool c1 = b >= 0x80 && b < 0xA0;  // UTF-8 continuation bytes otherwise
      ASSERT_FALSE(b < 0x20 || b == 0x7F || (c1 && c.shownAs != asIs)) << int{b};
      ASSERT_TRUE(b < 0x80 || c.shownAs != inAscii) << int{b};
    }
    EmulatedTerminal terminal(80, 25);
    if (c.latin1) {
      terminal.feedLatin1(bytes);
    } else {
      terminal.feed(bytes);
    }
    expectTerminalShows(console, terminal, {}, c.shownAs);
  }
}

TEST(AnsiDisplayTest, WithoutColourNoColourIsSent) {
  Rendered r;
  r.options.colour = false;
  AnsiDisplay plain(r.options, collectInto(r.bytes), [] { return 0; });
  Console console(&plain);
  drawSampleRun(console);
  console.finish();
  EmulatedTerminal terminal(80, 25);
  terminal.feed(r.bytes);
  EXPECT_EQ(terminal.foreground(21, 10), -1);
  EXPECT_EQ(terminal.background(21, 10), -1);
  EXPECT_EQ(terminal.rowText(9).substr(0, 22), std::string(19, ' ') + "┌");
}

// Whatever the size, the terminal ends up showing the model at its top left,
// clipped to what fits, with nothing left of what it showed before; the
// cursor is where the model's is, or the nearest cell the terminal has.
TEST(AnsiDisplayTest, AnyTerminalSizeShowsTheModelAtTheTopLeftAndNothingEarlier) {
  struct Case {
    TerminalSize size;
    int modelColumn, modelRow;
    int cursorColumn, cursorRow;
  } cases[] = {
      {{80, 24}, 1, 20, 1, 20},    {{60, 20}, 1, 20, 1, 20},   {{80, 25}, 1, 20, 1, 20},
      {{132, 43}, 1, 20, 1, 20},   {{80, 24}, 70, 25, 70, 24}, {{60, 20}, 70, 23, 60, 20},
      {{132, 43}, 80, 25, 80, 25}, {{1, 1}, 40, 10, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.columns) + "x" + std::to_string(c.size.rows) + " cursor " +
                 std::to_string(c.modelColumn) + "," + std::to_string(c.modelRow));
    Rendered r;
    r.nextSize = c.size;
    drawSampleRun(r.console);
    // A later frame changes cells past both edges of the small terminals.
    r.now += 1000000;
    r.console.setBackground(kRed);
    r.console.moveTo(55, 12);
    r.console.write("past column sixty, to 80");
    r.console.moveTo(1, 25);
    r.console.write("the last row");
    r.console.flush();
    r.console.moveTo(c.modelColumn, c.modelRow);
    r.console.finish();
    EmulatedTerminal terminal(c.size.columns, c.size.rows);
    showEarlierOutput(terminal, c.size);
    terminal.feed(r.bytes);
    expectTerminalShows(r.console, terminal, c.size);
    EXPECT_EQ(terminal.cursorColumn(), c.cursorColumn);
    EXPECT_EQ(terminal.cursorRow(), c.cursorRow);
  }
}

// A resize can leave any cell anywhere: the next frame clears the terminal
// and draws the model whole at the new size, growing or shrinking.
TEST(AnsiDisplayTest, AfterAResizeTheNextFrameIsWholeAtTheNewSize) {
  Rendered r;
  EmulatedTerminal terminal(80, 25);
  showEarlierOutput(terminal, {80, 25});
  drawSampleRun(r.console);
  r.now += 1000000;
  r.console.flush();
  terminal.feed(r.bytes);
  expectTerminalMatches(r.console, terminal);
  const TerminalSize sizes[] = {{60, 20}, {132, 43}, {80, 24}, {80, 25}};
  int frame = 0;
  for (TerminalSize size : sizes) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    terminal.resize(size.columns, size.rows);
    showEarlierOutput(terminal, size);  // the window's own idea of what to show
    r.bytes.clear();
    r.nextSize = size;
    r.now += 1000000;
    r.console.moveTo(25, 15);
    r.console.write("Processing frame " + std::to_string(++frame));
    r.console.moveTo(70, 22);
    r.console.flush();
    terminal.feed(r.bytes);
    expectTerminalShows(r.console, terminal, size);
    EXPECT_EQ(terminal.cursorColumn(), std::min(70, size.columns));
    EXPECT_EQ(terminal.cursorRow(), std::min(22, size.rows));
  }
}

// The real terminal: the size comes from the tty, and a resize of its window
// (SIGWINCH from the kernel) is seen by the next draw. The display runs in a
// child whose controlling terminal the window is; the model it draws is
// drawn here too, to compare.
TEST(AnsiDisplayTest, OnATtyTheWindowsResizeIsSeenByTheNextDraw) {
  auto drawAfterResize = [](Console& console) {
    console.moveTo(25, 15);
    console.write("Processing the last record");
    console.moveTo(1, 20);
  };
  PseudoTerminal window(80, 25);
  int resized[2];
  ASSERT_EQ(::pipe(resized), 0);
  pid_t child = window.forkOnTerminal();
  if (child == 0) {
    ::close(resized[1]);
    ::setenv("TERM", "xterm", 1);
    ::unsetenv("NO_COLOR");
    std::unique_ptr<Display> display = makeHostDisplay(STDOUT_FILENO, "UTF-8");
    Console console(display.get());
    drawSampleRun(console);
    char done;
    if (::read(resized[0], &done, 1) != 1) ::_exit(3);
    drawAfterResize(console);
    console.finish();
    ::_exit(0);
  }
  ::close(resized[0]);
  EmulatedTerminal terminal(80, 25);
  showEarlierOutput(terminal, {80, 25});
  terminal.feed(window.readThrough("\x1b[?25h"));  // the first frame
  window.resize(60, 20);
  terminal.resize(60, 20);
  showEarlierOutput(terminal, {60, 20});
  ASSERT_EQ(::write(resized[1], "", 1), 1);
  ::close(resized[1]);
  terminal.feed(window.readToEnd());
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  Console model;
  drawSampleRun(model);
  drawAfterResize(model);
  expectTerminalShows(model, terminal, {60, 20});
}

TEST(PlainDisplayTest, PrintsTheFinalScreenOnceAsText) {
  std::string out;
  PlainDisplay display(GlyphTable::utf8(), collectInto(out));
  Console console(&display);
  drawSampleRun(console);
  console.flush();
  EXPECT_EQ(out, "");
  console.finish();
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(out.substr(start, end - start));
  }
  ASSERT_EQ(lines.size(), 14u);  // rows after the last non-blank one are dropped
  EXPECT_EQ(lines[0], std::string(19, ' ') + "╒══╡  Spitfire KORVALENERS Program  ╞══╕");
  EXPECT_EQ(lines[11], "");
  EXPECT_EQ(lines[13], std::string(24, ' ') + "Reading Record #1 of 2");
}

// Whether the final screen reached the host is the last send's answer, so a
// run can tell its end elsewhere when its console is gone; a failed send
// before it, which the final draw makes good, does not count.
TEST(DisplayTest, ReachedTellsWhetherTheFinalScreenWentOut) {
  for (bool finalTaken : {true, false}) {
    SCOPED_TRACE(finalTaken ? "the final screen taken" : "the final screen refused");
    PlainDisplay plain(GlyphTable::utf8(), [&](std::string_view) { return finalTaken; });
    Console plainConsole(&plain);
    drawSampleRun(plainConsole);
    plainConsole.finish();
    EXPECT_EQ(plain.reached(), finalTaken);

    int sends = 0;
    std::int64_t now = 0;
    AnsiDisplay ansi(
        {}, [&](std::string_view) { return ++sends > 1 && finalTaken; },
        [&] { return now += 1000000; });
    Console ansiConsole(&ansi);
    drawSampleRun(ansiConsole);
    ansiConsole.flush();  // refused either way
    ansiConsole.finish();
    EXPECT_EQ(ansi.reached(), finalTaken);
  }
}

// The final snapshot in a batch log follows the host's code set too.
TEST(PlainDisplayTest, EachCodeSetGetsItsOwnBytesAndNoControl) {
#ifdef KORVALEN_STATIC
  GTEST_SKIP() << "a static build's iconv has no modules, so no code set but UTF-8 and ASCII";
#endif
  struct Case {
    const char* codeSet;
    std::string text;
  } cases[] = {
      {"UTF-8", "a\u2190\u00e9\u00a2\u2588\n"},  // a ← é ¢ █
      {"ISO-8859-1", "a?\xe9\xa2?\n"},
      {"ANSI_X3.4-1968", "a????\n"},
  };
  for (const Case& c : cases) {
    std::string out;
    PlainDisplay display(glyphTableFor(c.codeSet), collectInto(out));
    Console console(&display);
    console.clearScreen();
    console.write("a\x1b\x82\x9b\xdb");
    console.finish();
    EXPECT_EQ(out, c.text) << c.codeSet;
  }
}

}  // namespace
