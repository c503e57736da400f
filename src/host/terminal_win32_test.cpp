// The Windows display on real consoles: the model is drawn into a console
// screen buffer and its cells are read back with ReadConsoleOutputW, glyph
// and attribute. The tests that need a console run in one of their own
// (testing/own_console-win32.h). Redirected output is read back from a real file
// and a real pipe.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "console/status_box.h"
#include "console/title_box.h"
#include "host/terminal-win32.h"
#include "testing/in_own_console-win32.h"
#include "testing/program_runner.h"
#include "testing/test.h"
#include "text/cp437.h"

namespace {

// The console's active screen buffer.
HANDLE openConsoleOutput() {
  return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

// A screen buffer of the test's own, `columns` by `rows`, every cell
// holding `earlier` in attribute 0x2E (yellow on green): what a shell left.
HANDLE newScreenBuffer(SHORT columns, SHORT rows, wchar_t earlier = L'x') {
  HANDLE buffer =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  EXPECT_NE(buffer, INVALID_HANDLE_VALUE) << GetLastError();
  EXPECT_TRUE(SetConsoleScreenBufferSize(buffer, COORD{columns, rows})) << GetLastError();
  DWORD written = 0;
  FillConsoleOutputCharacterW(buffer, earlier, static_cast<DWORD>(columns * rows), COORD{0, 0},
                              &written);
  FillConsoleOutputAttribute(buffer, 0x2E, static_cast<DWORD>(columns * rows), COORD{0, 0},
                             &written);
  SetConsoleTextAttribute(buffer, 0x2E);
  return buffer;
}

CONSOLE_SCREEN_BUFFER_INFO bufferInfo(HANDLE buffer) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  EXPECT_TRUE(GetConsoleScreenBufferInfo(buffer, &info)) << GetLastError();
  return info;
}

// The cells of the buffer's rows `top` to `top` + 24, columns 1 to 80.
std::vector<CHAR_INFO> readCells(HANDLE buffer, SHORT top) {
  std::vector<CHAR_INFO> cells(Console::kColumns * Console::kRows);
  SMALL_RECT region{0, top, Console::kColumns - 1, static_cast<SHORT>(top + Console::kRows - 1)};
  EXPECT_TRUE(ReadConsoleOutputW(buffer, cells.data(), COORD{Console::kColumns, Console::kRows},
                                 COORD{0, 0}, &region))
      << GetLastError();
  return cells;
}

const CHAR_INFO& cellAt(const std::vector<CHAR_INFO>& cells, int column, int row) {
  return cells[(row - 1) * Console::kColumns + (column - 1)];
}

// The displays' sample run with code page 437 letters after its progress
// line, then every byte in every attribute the model has: rows 17 to 24 in
// backgrounds 0 to 7, 32 bytes a row, their text colours counting through 0
// to 15.
void drawSampleRunWithEveryByte(Console& console) {
  drawSampleRun(console);
  console.setTextColour(kYellow);
  console.moveTo(47, 14);
  console.write(" \x82\x81\x9b");
  for (int background = 0; background < 8; ++background) {
    console.moveTo(1, 17 + background);
    console.setBackground(background);
    for (int i = 0; i < 32; ++i) {
      console.setTextColour(i % 16);
      console.write(static_cast<char>(background * 32 + i));
    }
  }
  console.setTextColour(kBlue);
  console.setBackground(kBlack);
  console.moveTo(1, 20);
}

// The model of that run, drawn once more through `display`, which is then
// finished: what the display should show.
Console drawnThrough(std::unique_ptr<Display> display) {
  {
    Console console(display.get());
    drawSampleRunWithEveryByte(console);
    console.finish();
  }
  display.reset();
  Console model;
  drawSampleRunWithEveryByte(model);
  return model;
}

// Every cell of the model shows in `cells` as its glyph's UTF-16 character,
// with the model's attribute, or with light grey on black without colour.
void expectCellsShow(const Console& model, const std::vector<CHAR_INFO>& cells, bool colour) {
  for (int row = 1; row <= Console::kRows; ++row) {
    for (int column = 1; column <= Console::kColumns; ++column) {
      Cell cell = model.at(column, row);
      const CHAR_INFO& shown = cellAt(cells, column, row);
      ASSERT_EQ(static_cast<char32_t>(shown.Char.UnicodeChar), cp437::toUnicode(cell.ch))
          << "column " << column << " row " << row;
      ASSERT_EQ(shown.Attributes, colour ? cell.attr : WORD{kLightGrey})
          << "column " << column << " row " << row;
    }
  }
}

TEST(WindowsConsoleDisplay, CellsReadBackAreTheModelsGlyphsAndAttributes) {
  if (!inItsOwnConsole()) return;
  HANDLE buffer = newScreenBuffer(Console::kColumns, 60);
  Console model = drawnThrough(makeConsoleDisplay(buffer, true));
  std::vector<CHAR_INFO> cells = readCells(buffer, 0);
  expectCellsShow(model, cells, true);
  // What the title and status boxes are, said without the code page's table.
  struct Expected {
    int column, row;
    wchar_t glyph;
    WORD attributes;
  } expected[] = {
      {20, 1, L'\u2552', 0x1F},   // ╒, white on blue
      {21, 1, L'\u2550', 0x1F},   // ═
      {23, 1, L'\u2561', 0x1F},   // ╡
      {26, 1, L'S', 0x1E},        // " Spitfire", yellow on blue
      {59, 1, L'\u2555', 0x1F},   // ╕
      {20, 8, L'\u2558', 0x1F},   // ╘
      {20, 9, L'\u250C', 0x1F},   // ┌
      {21, 9, L'\u2500', 0x1F},   // ─
      {20, 10, L'\u2502', 0x1F},  // │
      {50, 10, L'D', 0x1C},       // "DONE!", light red on blue
      {48, 14, L'\u00E9', 0x0E},  // é (0x82), yellow on black
      {49, 14, L'\u00FC', 0x0E},  // ü (0x81)
      {50, 14, L'\u00A2', 0x0E},  // ¢ (0x9B)
      {28, 23, L'\u2588', 0x6B},  // █ (0xDB), light cyan on brown
      {31, 24, L'\u25A0', 0x7E},  // ■ (0xFE), yellow on light grey
  };
  for (const Expected& e : expected) {
    const CHAR_INFO& shown = cellAt(cells, e.column, e.row);
    EXPECT_EQ(shown.Char.UnicodeChar, e.glyph) << "column " << e.column << " row " << e.row;
    EXPECT_EQ(shown.Attributes, e.attributes) << "column " << e.column << " row " << e.row;
  }
  // Below the model the buffer keeps what it held.
  std::vector<CHAR_INFO> below = readCells(buffer, Console::kRows);
  EXPECT_EQ(below[0].Char.UnicodeChar, L'x');
  EXPECT_EQ(below[0].Attributes, 0x2E);
  CloseHandle(buffer);
}

// A long scan shows its progress on a console as on a terminal: the display
// asks the clock every 64th question only, and is due then when nothing is
// drawn yet or the gap since the last draw has passed.
TEST(WindowsConsoleDisplay, IsDueAsTheTerminalDisplayIs) {
  if (!inItsOwnConsole()) return;
  HANDLE buffer = newScreenBuffer(Console::kColumns, Console::kRows);
  std::unique_ptr<Display> display = makeConsoleDisplay(buffer, true);
  auto questionsUntilDue = [&] {
    int questions = 1;
    while (!display->due() && questions < 1000)
      ++questions;
    return questions;
  };
  EXPECT_EQ(questionsUntilDue(), 64) << "nothing drawn yet";
  Console console(display.get());
  drawSampleRun(console);
  console.flush();
  Sleep(100);
  EXPECT_EQ(questionsUntilDue(), 64) << "the gap since the draw has passed";
  console.finish();
  CloseHandle(buffer);
}

// The model stands in the console's window wherever that is in the buffer
// (a shell's earlier output has moved it down), and at the end the cursor
// stands where the model's is, visible, with the console's colours back.
TEST(WindowsConsoleDisplay, DrawsInTheWindowAndLeavesTheConsoleAsItWas) {
  if (!inItsOwnConsole()) return;
  HANDLE buffer = newScreenBuffer(Console::kColumns, 100);
  SMALL_RECT window{0, 50, Console::kColumns - 1, 50 + Console::kRows - 1};
  ASSERT_TRUE(SetConsoleWindowInfo(buffer, TRUE, &window)) << GetLastError();
  ASSERT_EQ(bufferInfo(buffer).srWindow.Top, 50);
  CONSOLE_CURSOR_INFO cursor{};
  ASSERT_TRUE(GetConsoleCursorInfo(buffer, &cursor));
  ASSERT_TRUE(cursor.bVisible);

  Console model;
  showTitle(model, "1.0.0", "Dec 22 2026");
  drawSampleRunWithEveryByte(model);
  std::unique_ptr<Display> display = makeConsoleDisplay(buffer, true);
  Console console(display.get());
  showTitle(console, "1.0.0", "Dec 22 2026");
  console.flush();
  ASSERT_TRUE(GetConsoleCursorInfo(buffer, &cursor));
  EXPECT_FALSE(cursor.bVisible) << "the cursor blinks about while the run draws";

  drawSampleRunWithEveryByte(console);
  console.finish();
  expectCellsShow(model, readCells(buffer, 50), true);
  std::vector<CHAR_INFO> above = readCells(buffer, 25);
  EXPECT_EQ(above[0].Char.UnicodeChar, L'x') << "rows above the window are left alone";
  CONSOLE_SCREEN_BUFFER_INFO after = bufferInfo(buffer);
  EXPECT_EQ(after.dwCursorPosition.X, 0);
  EXPECT_EQ(after.dwCursorPosition.Y, 50 + 20 - 1);
  EXPECT_EQ(after.wAttributes, 0x2E);
  ASSERT_TRUE(GetConsoleCursorInfo(buffer, &cursor));
  EXPECT_TRUE(cursor.bVisible);
  CloseHandle(buffer);
}

// In a window larger than the model the model stands at its top left, and
// the rest of the window is blank in the console's colours, as after cls:
// nothing a shell printed there before stays beside or below it.
TEST(WindowsConsoleDisplay, ALargerWindowKeepsNothingEarlier) {
  if (!inItsOwnConsole()) return;
  constexpr SHORT kColumns = 120, kTop = 10, kRows = 40;
  HANDLE buffer = newScreenBuffer(kColumns, 100);
  SMALL_RECT window{0, kTop, kColumns - 1, kTop + kRows - 1};
  ASSERT_TRUE(SetConsoleWindowInfo(buffer, TRUE, &window)) << GetLastError();
  Console model = drawnThrough(makeConsoleDisplay(buffer, true));
  expectCellsShow(model, readCells(buffer, kTop), true);
  std::vector<CHAR_INFO> cells(static_cast<std::size_t>(kColumns) * 100);
  SMALL_RECT whole{0, 0, kColumns - 1, 99};
  ASSERT_TRUE(ReadConsoleOutputW(buffer, cells.data(), COORD{kColumns, 100}, COORD{0, 0}, &whole));
  for (SHORT row = 0; row < 100; ++row) {
    for (SHORT column = 0; column < kColumns; ++column) {
      bool inWindow = row >= kTop && row < kTop + kRows;
      bool inModel = inWindow && row < kTop + Console::kRows && column < Console::kColumns;
      if (inModel) continue;
      const CHAR_INFO& cell = cells[static_cast<std::size_t>(row) * kColumns + column];
      ASSERT_EQ(cell.Char.UnicodeChar, inWindow ? L' ' : L'x')
          << "column " << column + 1 << " buffer row " << row + 1;
      ASSERT_EQ(cell.Attributes, 0x2E) << "column " << column + 1 << " buffer row " << row + 1;
    }
  }
  CloseHandle(buffer);
}

// NO_COLOR, with any value, draws everything light grey on black; the glyphs
// stay. Standard output is the console here, as for a run started from a
// command prompt.
TEST(WindowsConsoleDisplay, StandardOutputsConsoleHonoursNoColour) {
  if (!inItsOwnConsole()) return;
  struct Case {
    const char* noColour;  // nullptr: not set
    bool colour;
  } cases[] = {{nullptr, true}, {"1", false}, {"0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.noColour == nullptr ? "NO_COLOR not set" : c.noColour);
    _putenv_s("NO_COLOR", c.noColour == nullptr ? "" : c.noColour);
    HANDLE out = openConsoleOutput();
    ASSERT_NE(out, INVALID_HANDLE_VALUE) << GetLastError();
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(out), _O_WRONLY | _O_BINARY);
    ASSERT_GE(fd, 0);
    std::unique_ptr<Display> display = makeHostDisplay(fd);
    ASSERT_EQ(dynamic_cast<PlainDisplay*>(display.get()), nullptr);
    Console model = drawnThrough(std::move(display));
    expectCellsShow(model, readCells(out, bufferInfo(out).srWindow.Top), c.colour);
    _close(fd);
  }
  _putenv_s("NO_COLOR", "");
}

// What a Linux batch log gets: the plain final screen in UTF-8, the bytes
// PlainDisplay sends a UTF-8 host.
std::string plainScreen(const Console& model) {
  std::string out;
  PlainDisplay display(GlyphTable::utf8(), [&out](std::string_view bytes) {
    out.append(bytes);
    return true;
  });
  display.finish(model);
  return out;
}

// The same lines with CR LF line ends, as Windows' type and more want them.
std::string withCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

std::string readAll(HANDLE from) {
  std::string bytes;
  char buffer[4096];
  DWORD count = 0;
  while (ReadFile(from, buffer, sizeof buffer, &count, nullptr) && count > 0)
    bytes.append(buffer, count);
  return bytes;
}

// Draws the sample run into the display for `fd` and closes it.
void runInto(int fd) {
  std::unique_ptr<Display> display = makeHostDisplay(fd);
  EXPECT_NE(dynamic_cast<PlainDisplay*>(display.get()), nullptr);
  Console console(display.get());
  drawSampleRunWithEveryByte(console);
  console.finish();
  _close(fd);
}

// What the sample run leaves in a file that standard output is redirected to.
std::string redirectedToAFile() {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("korvalen-display-" + std::to_string(GetCurrentProcessId()) + ".txt");
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
  runInto(_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY));
  std::string bytes = readFileBytes(path);
  std::filesystem::remove(path);
  return bytes;
}

// Without a console, as under Task Scheduler or ctest, redirected output is
// in the OEM code page, as cmd's type shows a file: for code page 437 each
// of the model's bytes as it is, but '?' for the glyphs of the control bytes
// (0x01-0x1F, 0x7F), which code page 437 has only as the controls
// themselves; each row without the cells at its end that show blank, and
// every line ends in CR LF. A file and a pipe get the same.
TEST(WindowsRedirectedDisplay, AFileAndAPipeGetThePlainFinalScreenInTheOemCodePage) {
  if (GetOEMCP() != 437) GTEST_SKIP() << "the OEM code page is " << GetOEMCP() << ", not 437";
  Console model;
  drawSampleRunWithEveryByte(model);
  std::string expected;
  for (int row = 1; row <= Console::kRows; ++row) {
    std::string_view text = model.rowText(row);
    while (!text.empty() && cp437::showsBlank(static_cast<std::uint8_t>(text.back())))
      text.remove_suffix(1);
    for (char c : text) {
      auto byte = static_cast<std::uint8_t>(c);
      expected.push_back(byte == 0 ? ' ' : byte < 0x20 || byte == 0x7F ? '?' : c);
    }
    expected += "\r\n";
  }
  expected.erase(expected.find_last_not_of("\r\n") + 1);
  expected += "\r\n";
  // The title row, said without the model.
  EXPECT_EQ(
      expected.substr(0, expected.find('\r')),
      std::string(19, ' ') + "\xD5\xCD\xCD\xB5  Spitfire KORVALENERS Program  \xC6\xCD\xCD\xB8");
  EXPECT_EQ(redirectedToAFile(), expected) << "a file";

  HANDLE readEnd, writeEnd;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 1 << 16));
  runInto(_open_osfhandle(reinterpret_cast<intptr_t>(writeEnd), _O_WRONLY | _O_BINARY));
  EXPECT_EQ(readAll(readEnd), expected) << "a pipe";
  CloseHandle(readEnd);
}

// With a console, as after "korvalen > log" at its prompt, redirected output
// is in the console's code page, which the log is read back in: 850 has the
// letters and some of the box lines ('?' for the rest), 65001 is UTF-8 and
// has every glyph, as a Linux log has them.
TEST(WindowsRedirectedDisplay, WithAConsoleTheConsolesCodePage) {
  if (!inItsOwnConsole()) return;
  UINT before = GetConsoleOutputCP();
  ASSERT_TRUE(SetConsoleOutputCP(850)) << GetLastError();
  std::string in850 = redirectedToAFile();
  ASSERT_TRUE(SetConsoleOutputCP(CP_UTF8)) << GetLastError();
  std::string inUtf8 = redirectedToAFile();
  SetConsoleOutputCP(before);

  EXPECT_EQ(in850.substr(0, in850.find('\r')),
            std::string(19, ' ') + "?\xCD\xCD?  Spitfire KORVALENERS Program  ?\xCD\xCD?");
  EXPECT_NE(in850.find("\r\n                        Reading Record #1 of 2 \x82\x81\xBD\r\n"),
            std::string::npos);
  Console model;
  drawSampleRunWithEveryByte(model);
  EXPECT_EQ(inUtf8, withCrLf(plainScreen(model)));
  EXPECT_EQ(inUtf8.substr(0, inUtf8.find('\r')),
            std::string(19, ' ') + "╒══╡  Spitfire KORVALENERS Program  ╞══╕");
}

// NUL, which the C runtime takes for a terminal, is no console.
TEST(WindowsRedirectedDisplay, TheNulDeviceIsNoConsole) {
  HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(nul, INVALID_HANDLE_VALUE) << GetLastError();
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(nul), _O_WRONLY | _O_BINARY);
  ASSERT_TRUE(_isatty(fd));
  runInto(fd);
}

}  // namespace
