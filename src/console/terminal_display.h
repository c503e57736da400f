// The console's stand-ins on a terminal and in a log. A smart terminal
// (host/terminal.h says which is one) gets AnsiDisplay: on each update it
// draws only the cells that changed, with ANSI cursor moves and the PC
// colours mapped to ANSI ones, at most about 25 times a second, and always
// the final state.
// It fits a terminal of any size: a whole frame (the first, the first after
// a resize or after a send the terminal did not take) clears the terminal's
// screen and draws the model at its top left, and on a terminal smaller than
// 80 by 25 the rows below and the columns past its edge are not drawn, so
// nothing wraps or scrolls.
// Anything else (a pipe, a file, cron) gets PlainDisplay: nothing while the
// run goes on, then the final screen once as plain text, so a batch log
// shows it: each row without the cells at its end that show blank (a NUL
// too, cp437::showsBlank), and no blank rows after the last. Both send each
// glyph in the host's code set (GlyphTable).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/glyph_table.h"

struct TerminalOptions {
  GlyphTable glyphs = GlyphTable::utf8();
  bool colour = true;  // false when NO_COLOR is set
  std::int64_t minMicrosBetweenDraws = 40000;
};

// Sends bytes to the terminal; false when not all of them went out.
using TerminalSink = std::function<bool(std::string_view)>;
using MicrosClock = std::function<std::int64_t()>;

struct TerminalSize {
  int columns = Console::kColumns;  // both at least 1
  int rows = Console::kRows;
};
// Asked before every draw: the terminal's size when it may have changed
// since the last question (always at the first), nothing otherwise.
using TerminalSizeSource = std::function<std::optional<TerminalSize>()>;

// A terminal that stays `size` (80 by 25 unless told).
TerminalSizeSource fixedTerminalSize(TerminalSize size = {});

class AnsiDisplay : public Display {
 public:
  AnsiDisplay(TerminalOptions options, TerminalSink sink, MicrosClock clock,
              TerminalSizeSource size = fixedTerminalSize());
  void update(const Console& console) override;
  // True when the gap since the last draw has passed. The scan asks once
  // every 64 records, so the clock is asked every time.
  bool due() override;
  bool drawsProgress() const override { return true; }
  // Draws the final state, resets the attributes and leaves the terminal's
  // cursor where the console's is, or at the nearest cell the terminal has;
  // the screen content stays.
  void finish(const Console& console) override;
  bool reached() const override { return reached_; }

 private:
  void draw(const Console& console);
  // Sends what a draw built; when the terminal did not take it all, what it
  // shows is unknown, and the next draw starts from nothing.
  void send();
  void forgetShown();
  void moveCursor(int column, int row);
  // The console's cursor, moved onto the part of the model that is drawn.
  void moveToConsoleCursor(const Console& console);
  void setAttribute(std::uint8_t attr);

  TerminalOptions options_;
  TerminalSink sink_;
  MicrosClock clock_;
  TerminalSizeSource sizeSource_;
  std::string out_;
  std::array<Cell, Console::kColumns * Console::kRows> shown_{};
  bool shownKnown_ = false;
  int shownColumns_ = Console::kColumns;  // the part of the model the terminal has room for
  int shownRows_ = Console::kRows;
  int cursorColumn_ = 0;  // the terminal's cursor; 0 when unknown
  int cursorRow_ = 0;
  int attr_ = -1;  // the terminal's current attribute; -1 when unknown
  std::int64_t lastDraw_ = 0;
  bool drawnOnce_ = false;
  bool reached_ = true;  // the last send went out whole
};

class PlainDisplay : public Display {
 public:
  PlainDisplay(GlyphTable glyphs, TerminalSink sink) : glyphs_(glyphs), sink_(std::move(sink)) {}
  void update(const Console&) override {}
  void finish(const Console& console) override;
  bool reached() const override { return reached_; }

 private:
  GlyphTable glyphs_;
  TerminalSink sink_;
  bool reached_ = true;
};
