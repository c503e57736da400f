#include "host/terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "console/cp437.h"
#include "host/interrupts.h"

namespace {

// PC colour order is black, blue, green, cyan, red, magenta, brown, grey;
// ANSI's is black, red, green, yellow, blue, magenta, cyan, white.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void appendNumber(std::string& out, int value) {
  char digits[12];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

}  // namespace

AnsiDisplay::AnsiDisplay(TerminalOptions options, TerminalSink sink, MicrosClock clock)
    : options_(options), sink_(std::move(sink)), clock_(std::move(clock)) {}

void AnsiDisplay::update(const Console& console) {
  std::int64_t now = clock_();
  if (drawnOnce_ && now - lastDraw_ < options_.minMicrosBetweenDraws) return;
  lastDraw_ = now;
  drawnOnce_ = true;
  draw(console);
}

bool AnsiDisplay::due() {
  if (--questionsLeft_ > 0) return false;
  questionsLeft_ = kQuestionsPerClock;
  return !drawnOnce_ || clock_() - lastDraw_ >= options_.minMicrosBetweenDraws;
}

void AnsiDisplay::finish(const Console& console) {
  draw(console);
  out_ = "\x1b[0m";
  attr_ = -1;
  moveCursor(console.column(), console.row());
  send();
}

void AnsiDisplay::send() {
  if (sink_(out_)) return;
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
  for (int row = 1; row <= Console::kRows; ++row) {
    for (int column = 1; column <= Console::kColumns; ++column) {
      Cell cell = console.at(column, row);
      Cell& shown = shown_[(row - 1) * Console::kColumns + (column - 1)];
      if (shownKnown_ && cell == shown) continue;
      moveCursor(column, row);
      setAttribute(cell.attr);
      char glyph[3];
      out_.append(glyph,
                  static_cast<std::size_t>(cp437::appendHostGlyph(cell.ch, options_.utf8, glyph)));
      shown = cell;
      // After column 80 a terminal's cursor position is uncertain: move explicitly next time.
      cursorColumn_ = column < Console::kColumns ? column + 1 : 0;
    }
  }
  shownKnown_ = true;
  moveCursor(console.column(), console.row());
  out_ += "\x1b[?25h";
  send();
}

void PlainDisplay::finish(const Console& console) {
  std::string out;
  int lastRow = 0;
  for (int row = 1; row <= Console::kRows; ++row) {
    if (console.rowText(row).find_last_not_of(' ') != std::string_view::npos) lastRow = row;
  }
  for (int row = 1; row <= lastRow; ++row) {
    std::string_view text = console.rowText(row);
    std::size_t end = text.find_last_not_of(' ');
    text = end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
    for (char c : text) {
      char glyph[3];
      out.append(glyph, static_cast<std::size_t>(
                            cp437::appendHostGlyph(static_cast<std::uint8_t>(c), utf8_, glyph)));
    }
    out.push_back('\n');
  }
  sink_(out);
}

std::unique_ptr<Display> makeHostDisplay(int fd) {
  std::setlocale(LC_CTYPE, "");
  bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  TerminalSink sink = [fd](std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t n = ::write(fd, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      // A terminal left in non-blocking mode: wait a little for room.
      pollfd ready{fd, POLLOUT, 0};
      if (n < 0 && errno == EAGAIN && ::poll(&ready, 1, 1000) > 0) continue;
      if (n <= 0) return false;  // the console is gone; the run goes on without it
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  };
  const char* term = std::getenv("TERM");
  bool smart = ::isatty(fd) && !(term != nullptr && std::strcmp(term, "dumb") == 0);
  if (!smart) return std::make_unique<PlainDisplay>(utf8, std::move(sink));
  setTerminalToReset(true);
  TerminalOptions options;
  options.utf8 = utf8;
  const char* noColour = std::getenv("NO_COLOR");
  options.colour = noColour == nullptr || noColour[0] == '\0';
  MicrosClock clock = [] {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  };
  return std::make_unique<AnsiDisplay>(options, std::move(sink), std::move(clock));
}
