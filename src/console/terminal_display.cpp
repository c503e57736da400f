#include "console/terminal_display.h"

#include <algorithm>
#include <charconv>

#include "text/cp437.h"

namespace {

// PC colour order is black, blue, green, cyan, red, magenta, brown, grey;
// ANSI's is black, red, green, yellow, blue, magenta, cyan, white.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void appendNumber(std::string& out, int value) {
  char digits[12];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// Row `row` without the cells at its end that show blank (a NUL as well as
// a space), as a log's line; empty for a blank row.
std::string_view shownText(const Console& console, int row) {
  std::string_view text = console.rowText(row);
  while (!text.empty() && cp437::showsBlank(static_cast<std::uint8_t>(text.back())))
    text.remove_suffix(1);
  return text;
}

}  // namespace

TerminalSizeSource fixedTerminalSize(TerminalSize size) {
  return [size, asked = false]() mutable -> std::optional<TerminalSize> {
    if (asked) return std::nullopt;
    asked = true;
    return size;
  };
}

AnsiDisplay::AnsiDisplay(TerminalOptions options, TerminalSink sink, MicrosClock clock,
                         TerminalSizeSource size)
    : options_(options),
      sink_(std::move(sink)),
      clock_(std::move(clock)),
      sizeSource_(std::move(size)) {}

void AnsiDisplay::update(const Console& console) {
  std::int64_t now = clock_();
  if (drawnOnce_ && now - lastDraw_ < options_.minMicrosBetweenDraws) return;
  lastDraw_ = now;
  drawnOnce_ = true;
  draw(console);
}

bool AnsiDisplay::due() {
  return !drawnOnce_ || clock_() - lastDraw_ >= options_.minMicrosBetweenDraws;
}

void AnsiDisplay::finish(const Console& console) {
  draw(console);
  out_ = "\x1b[0m";
  attr_ = -1;
  moveToConsoleCursor(console);
  send();
}

void AnsiDisplay::send() {
  reached_ = sink_(out_);
  if (!reached_) forgetShown();
}

void AnsiDisplay::forgetShown() {
  shownKnown_ = false;
  attr_ = -1;
  cursorColumn_ = cursorRow_ = 0;
}

void AnsiDisplay::moveCursor(int column, int row) {
  if (column == cursorColumn_ && row == cursorRow_) return;
  out_ += "\x1b[";
  appendNumber(out_, row);
  out_.push_back(';');
  appendNumber(out_, column);
  out_.push_back('H');
  cursorColumn_ = column;
  cursorRow_ = row;
}

void AnsiDisplay::moveToConsoleCursor(const Console& console) {
  moveCursor(std::min(console.column(), shownColumns_), std::min(console.row(), shownRows_));
}

void AnsiDisplay::setAttribute(std::uint8_t attr) {
  if (!options_.colour || attr == attr_) return;
  int text = attr & 0x0F;
  int background = (attr >> 4) & 0x07;
  out_ += "\x1b[0;";
  appendNumber(out_, (text & 8 ? 90 : 30) + kAnsiOfPc[text & 7]);
  out_.push_back(';');
  appendNumber(out_, 40 + kAnsiOfPc[background]);
  out_.push_back('m');
  attr_ = attr;
}

void AnsiDisplay::draw(const Console& console) {
  out_.clear();
  out_ += "\x1b[?25l";
  if (std::optional<TerminalSize> size = sizeSource_()) {
    // A resized terminal may have kept, moved or dropped any cell.
    shownColumns_ = std::min(size->columns, Console::kColumns);
    shownRows_ = std::min(size->rows, Console::kRows);
    forgetShown();
  }
  if (!shownKnown_) {
    // Whatever the terminal showed before goes, also past the model's edges.
    out_ += "\x1b[0m\x1b[2J";
    attr_ = -1;
  }
  // A cell past the terminal's edge is never drawn: it would wrap onto the
  // next row, and one below the last row would scroll the screen.
  for (int row = 1; row <= shownRows_; ++row) {
    for (int column = 1; column <= shownColumns_; ++column) {
      Cell cell = console.at(column, row);
      Cell& shown = shown_[(row - 1) * Console::kColumns + (column - 1)];
      if (shownKnown_ && cell == shown) continue;
      moveCursor(column, row);
      setAttribute(cell.attr);
      options_.glyphs.append(out_, cell.ch);
      shown = cell;
      // At the right edge a terminal's cursor position is uncertain: move explicitly next time.
      cursorColumn_ = column < shownColumns_ ? column + 1 : 0;
    }
  }
  shownKnown_ = true;
  moveToConsoleCursor(console);
  out_ += "\x1b[?25h";
  send();
}

void PlainDisplay::finish(const Console& console) {
  std::string out;
  int lastRow = 0;
  for (int row = 1; row <= Console::kRows; ++row) {
    if (!shownText(console, row).empty()) lastRow = row;
  }
  out.reserve(static_cast<std::size_t>(lastRow) * (Console::kColumns * GlyphTable::kMaxBytes + 1));
  for (int row = 1; row <= lastRow; ++row) {
    glyphs_.appendText(out, shownText(console, row));
    out.push_back('\n');
  }
  reached_ = sink_(out);
}
