#include "host/terminal.h"

#include <iconv.h>
#include <langinfo.h>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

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
  if (--questionsLeft_ > 0) return false;
  questionsLeft_ = kQuestionsPerClock;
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
  if (!sink_(out_)) forgetShown();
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
    if (console.rowText(row).find_last_not_of(' ') != std::string_view::npos) lastRow = row;
  }
  for (int row = 1; row <= lastRow; ++row) {
    std::string_view text = console.rowText(row);
    std::size_t end = text.find_last_not_of(' ');
    text = end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
    for (char c : text)
      glyphs_.append(out, static_cast<std::uint8_t>(c));
    out.push_back('\n');
  }
  sink_(out);
}

// What follows asks the host itself: the code set, the terminal and its size.
namespace {

volatile std::sig_atomic_t terminalResized = 0;

void onTerminalResize(int) {
  terminalResized = 1;
}

// SA_RESTART: a resize must not fail a read or write that is under way.
void watchTerminalResizes() {
  struct sigaction action {};
  action.sa_handler = onTerminalResize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &action, nullptr);
}

// A terminal that does not tell its size (a new pty says 0 by 0) counts as 80 by 25.
TerminalSize terminalSizeOf(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return {};
  return {size.ws_col, size.ws_row};
}

TerminalSizeSource terminalSizeSource(int fd) {
  return [fd, asked = false]() mutable -> std::optional<TerminalSize> {
    if (asked && terminalResized == 0) return std::nullopt;
    asked = true;
    // Cleared before the look, so a resize during it is seen at the next draw.
    terminalResized = 0;
    return terminalSizeOf(fd);
  };
}

TerminalSink fileSink(int fd) {
  return [fd](std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t n = ::write(fd, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) {
        // A terminal left in non-blocking mode: wait a little for room.
        pollfd ready{fd, POLLOUT, 0};
        int polled;
        while ((polled = ::poll(&ready, 1, 1000)) < 0 && errno == EINTR) {
        }
        if (polled > 0) continue;
      }
      if (n <= 0) return false;  // the console is gone; the run goes on without it
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  };
}

}  // namespace

GlyphTable glyphTableFor(const char* codeSet) {
  if (strcasecmp(codeSet, "UTF-8") == 0 || strcasecmp(codeSet, "UTF8") == 0) {
    return GlyphTable::utf8();
  }
  iconv_t converter = ::iconv_open(codeSet, "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return GlyphTable::ascii();
  // No //TRANSLIT: a stand-in such as "1/2" for ½ would not fit one cell.
  GlyphTable table = GlyphTable::encodedBy([converter](std::string_view glyph) {
    char out[16];
    char* in = const_cast<char*>(glyph.data());
    std::size_t inLeft = glyph.size();
    char* at = out;
    std::size_t outLeft = sizeof out;
    ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (::iconv(converter, &in, &inLeft, &at, &outLeft) == static_cast<std::size_t>(-1) ||
        // A code set with shift states returns to the first one: those bytes are sent too.
        ::iconv(converter, nullptr, nullptr, &at, &outLeft) == static_cast<std::size_t>(-1)) {
      return std::string();
    }
    return std::string(out, at);
  });
  ::iconv_close(converter);
  return table;
}

std::unique_ptr<Display> makeHostDisplay(int fd) {
  std::setlocale(LC_CTYPE, "");
  return makeHostDisplay(fd, nl_langinfo(CODESET));
}

std::unique_ptr<Display> makeHostDisplay(int fd, const char* codeSet) {
  GlyphTable glyphs = glyphTableFor(codeSet);
  const char* term = std::getenv("TERM");
  bool smart = ::isatty(fd) && !(term != nullptr && std::strcmp(term, "dumb") == 0);
  if (!smart) return std::make_unique<PlainDisplay>(glyphs, fileSink(fd));
  setTerminalToReset(true);
  watchTerminalResizes();
  TerminalOptions options;
  options.glyphs = glyphs;
  const char* noColour = std::getenv("NO_COLOR");
  options.colour = noColour == nullptr || noColour[0] == '\0';
  MicrosClock clock = [] {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  };
  return std::make_unique<AnsiDisplay>(options, fileSink(fd), std::move(clock),
                                       terminalSizeSource(fd));
}
