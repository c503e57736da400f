#include <io.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "host/interrupts.h"
#include "host/standard_output-win32.h"
#include "host/terminal-win32.h"
#include "host/wide_text-win32.h"
#include "text/cp437.h"

// On Windows a console gets the model's cells written into it as they are:
// each glyph of code page 437 as its UTF-16 character, and the PC attribute
// byte as the console attribute, whose bits mean the same (text colour in
// the low nibble, background in the high one). The first draw blanks the
// console's window and the model stands at its top left, as the terminal's
// screen is cleared on Linux. Redirected output (a file, a pipe, NUL) gets
// the plain final screen as cmd's type and more show a file: in the console's
// code page (the OEM one, 437 or 850 say, when the run has no console), each
// line ending in CR LF.
namespace {

class WindowsConsoleDisplay : public Display {
 public:
  WindowsConsoleDisplay(HANDLE out, bool colour) : out_(out), colour_(colour) {
    GetConsoleScreenBufferInfo(out_, &start_);
    GetConsoleCursorInfo(out_, &cursorAtStart_);
  }
  void update(const Console& console) override {
    ULONGLONG now = GetTickCount64();
    if (drawnOnce_ && now - lastDraw_ < kMillisBetweenDraws) return;
    lastDraw_ = now;
    drawnOnce_ = true;
    draw(console);
  }
  // Whether the gap since the last draw has passed,
  // the clock asked only every kQuestionsPerClock-th time.
  bool due() override {
    if (--questionsLeft_ > 0) return false;
    questionsLeft_ = kQuestionsPerClock;
    return !drawnOnce_ || GetTickCount64() - lastDraw_ >= kMillisBetweenDraws;
  }
  bool drawsProgress() const override { return true; }
  // The final state, the cursor where the console's is and visible again, and
  // the colours the console had before the run.
  void finish(const Console& console) override {
    draw(console);
    COORD cursor{static_cast<SHORT>(console.column() - 1),
                 static_cast<SHORT>(start_.srWindow.Top + console.row() - 1)};
    SetConsoleCursorPosition(out_, cursor);
    SetConsoleCursorInfo(out_, &cursorAtStart_);
    SetConsoleTextAttribute(out_, start_.wAttributes);
  }

 private:
  static constexpr ULONGLONG kMillisBetweenDraws = 40;
  // A question comes with every 64 user records.
  static constexpr int kQuestionsPerClock = 64;

  void draw(const Console& console) {
    CONSOLE_CURSOR_INFO hidden = cursorAtStart_;
    hidden.bVisible = FALSE;
    SetConsoleCursorInfo(out_, &hidden);
    if (!windowCleared_) clearWindow();
    for (int row = 1; row <= Console::kRows; ++row) {
      for (int column = 1; column <= Console::kColumns; ++column) {
        Cell cell = console.at(column, row);
        CHAR_INFO& shown = cells_[(row - 1) * Console::kColumns + (column - 1)];
        shown.Char.UnicodeChar = static_cast<WCHAR>(cp437::toUnicode(cell.ch));
        // The model's background has no intensity bit; Windows' would be it.
        shown.Attributes = colour_ ? static_cast<WORD>(cell.attr & 0x7F) : WORD{kLightGrey};
      }
    }
    SMALL_RECT region{0, start_.srWindow.Top, Console::kColumns - 1,
                      static_cast<SHORT>(start_.srWindow.Top + Console::kRows - 1)};
    WriteConsoleOutputW(out_, cells_, COORD{Console::kColumns, Console::kRows}, COORD{0, 0},
                        &region);
  }

  // Blanks the rows of the window, whole, in the console's own colours, as
  // cls would: a window larger than the model keeps nothing of what stood
  // there beside or below it.
  void clearWindow() {
    windowCleared_ = true;
    SHORT rows = static_cast<SHORT>(start_.srWindow.Bottom - start_.srWindow.Top + 1);
    if (rows <= 0 || start_.dwSize.X <= 0) return;
    DWORD cells = static_cast<DWORD>(start_.dwSize.X) * static_cast<DWORD>(rows);
    COORD from{0, start_.srWindow.Top};
    DWORD done = 0;
    FillConsoleOutputCharacterW(out_, L' ', cells, from, &done);
    FillConsoleOutputAttribute(out_, start_.wAttributes, cells, from, &done);
  }

  HANDLE out_;
  bool colour_;
  bool windowCleared_ = false;
  CONSOLE_SCREEN_BUFFER_INFO start_{};
  CONSOLE_CURSOR_INFO cursorAtStart_{};
  CHAR_INFO cells_[Console::kColumns * Console::kRows]{};
  ULONGLONG lastDraw_ = 0;
  bool drawnOnce_ = false;
  int questionsLeft_ = kQuestionsPerClock;
};

}  // namespace

std::unique_ptr<Display> makeConsoleDisplay(void* console, bool colour) {
  return std::make_unique<WindowsConsoleDisplay>(static_cast<HANDLE>(console), colour);
}

std::unique_ptr<Display> makeHostDisplay(int fd) {
  HANDLE out = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  // A console answers GetConsoleMode; NUL, which the C runtime's isatty
  // takes for a terminal, does not.
  DWORD mode = 0;
  if (out != INVALID_HANDLE_VALUE && GetConsoleMode(out, &mode)) {
    setTerminalToReset(true);
    const char* noColour = std::getenv("NO_COLOR");
    return makeConsoleDisplay(out, noColour == nullptr || noColour[0] == '\0');
  }
  TerminalSink sink = [out, codePage = outputCodePage()](std::string_view text) {
    std::string converted = inCodePage(text, codePage);
    std::string_view bytes = converted;
    while (!bytes.empty()) {
      DWORD written = 0;
      DWORD wanted = static_cast<DWORD>(bytes.size() < (1u << 30) ? bytes.size() : (1u << 30));
      if (!WriteFile(out, bytes.data(), wanted, &written, nullptr) || written == 0) return false;
      bytes.remove_prefix(written);
    }
    return true;
  };
  return std::make_unique<PlainDisplay>(GlyphTable::utf8(), std::move(sink));
}
