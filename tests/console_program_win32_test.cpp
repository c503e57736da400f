// The real korvalen.exe with a Windows console as its standard output, the
// way a sysop starts it from a command prompt: what the console's cells hold
// when the run has ended, read back with ReadConsoleOutputW, is the plain
// final screen the same run prints to a pipe, in the run's colours (or none
// with NO_COLOR), with the cursor where the run leaves it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <string>
#include <vector>

#include "host/wide_text-win32.h"
#include "testing/bbs_fixture.h"
#include "testing/in_own_console-win32.h"
#include "testing/program_runner.h"

namespace {

// Runs korvalen.exe in `directory` with this process's console as its
// standard output and error; its exit code, or -1 when it did not start or
// end within a minute.
// Starts `binary` (korvalen.exe unless given) in `directory` with this
// process's console as its standard output and error; its process, or null.
HANDLE startOnTheConsole(const std::filesystem::path& directory,
                         const std::vector<std::string>& environment,
                         const std::string& binary = korvalenBinary(),
                         const std::vector<std::string>& arguments = {}) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherited, OPEN_EXISTING, 0, nullptr);
  HANDLE process = startProgram(binary, arguments, directory, environment, console, true);
  CloseHandle(console);
  return process;
}

// The text of `row` (from 1) of this console's window, without trailing spaces.
std::string consoleRow(int row) {
  HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(console, &info);
  std::vector<CHAR_INFO> cells(80);
  SHORT y = static_cast<SHORT>(info.srWindow.Top + row - 1);
  SMALL_RECT region{0, y, 79, y};
  ReadConsoleOutputW(console, cells.data(), COORD{80, 1}, COORD{0, 0}, &region);
  CloseHandle(console);
  std::wstring text;
  for (const CHAR_INFO& cell : cells)
    text.push_back(cell.Char.UnicodeChar);
  text.erase(text.find_last_not_of(L' ') + 1);
  return narrow(text);
}

int runOnTheConsole(const std::filesystem::path& directory,
                    const std::vector<std::string>& environment) {
  HANDLE process = startOnTheConsole(directory, environment);
  if (process == nullptr) return -1;
  DWORD code = static_cast<DWORD>(-1);
  if (WaitForSingleObject(process, 60000) == WAIT_OBJECT_0) {
    GetExitCodeProcess(process, &code);
  } else {
    TerminateProcess(process, 1);
    WaitForSingleObject(process, INFINITE);
  }
  CloseHandle(process);
  return static_cast<int>(code);
}

TEST(WindowsConsoleProgram, ShowsThePlainFinalScreenInTheRunsColours) {
  if (!inItsOwnConsole()) return;
  struct Case {
    const char* name;
    std::vector<std::string> environment;
    bool colour;
  } cases[] = {
      {"colour", {}, true},
      {"NO_COLOR", {"NO_COLOR=1"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BbsFixture bbs;
    ProgramResult plain = bbs.run();
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    ASSERT_EQ(runOnTheConsole(bbs.root(), c.environment), 0);

    HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(console, INVALID_HANDLE_VALUE) << GetLastError();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(console, &info));
    SHORT top = info.srWindow.Top;
    std::vector<CHAR_INFO> cells(80 * 25);
    SMALL_RECT region{0, top, 79, static_cast<SHORT>(top + 24)};
    ASSERT_TRUE(ReadConsoleOutputW(console, cells.data(), COORD{80, 25}, COORD{0, 0}, &region));

    for (int row = 1; row <= 25; ++row) {
      std::wstring text;
      for (int column = 1; column <= 80; ++column)
        text.push_back(cells[(row - 1) * 80 + (column - 1)].Char.UnicodeChar);
      text.erase(text.find_last_not_of(L' ') + 1);
      EXPECT_EQ(narrow(text), screenRow(plain, row)) << "row " << row;
    }
    auto attributes = [&](int column, int row) {
      return cells[(row - 1) * 80 + (column - 1)].Attributes;
    };
    // The title box white on blue, its title yellow; the status text yellow
    // on blue and its "DONE!" light red; the rows below grey on black.
    struct Colour {
      int column, row;
      WORD attributes;
    } colours[] = {{20, 1, 0x1F}, {26, 1, 0x1E}, {24, 10, 0x1E}, {50, 10, 0x1C}, {1, 25, 0x07}};
    for (const Colour& expected : colours) {
      EXPECT_EQ(attributes(expected.column, expected.row), c.colour ? expected.attributes : 0x07)
          << "column " << expected.column << " row " << expected.row;
    }
    EXPECT_EQ(info.dwCursorPosition.X, 0);
    EXPECT_EQ(info.dwCursorPosition.Y, top + 20 - 1);
    CONSOLE_CURSOR_INFO cursor{};
    ASSERT_TRUE(GetConsoleCursorInfo(console, &cursor));
    EXPECT_TRUE(cursor.bVisible);
    CloseHandle(console);
  }
}

}  // namespace

namespace {

// A screen another program holds for 3 s at the start-up check: while the
// run waits, the console says for what and for how long, and the run then
// goes on and ends as usual, the line gone.
TEST(WindowsConsoleProgram, ShowsWhatAWaitIsFor) {
  if (!inItsOwnConsole()) return;
  BbsFixture bbs;
  ProgramResult plain = bbs.run();
  ASSERT_EQ(plain.exitCode, 0) << plain.output;
  HANDLE reader = CreateFileW((bbs.screenDirectory() / "BULLET1.BBS").c_str(), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE) << GetLastError();
  HANDLE process = startOnTheConsole(bbs.root(), {});
  ASSERT_NE(process, nullptr);
  std::vector<std::string> seen;
  for (int tenths = 0; tenths < 30; ++tenths) {
    Sleep(100);
    std::string row = consoleRow(12);
    if (!row.empty() && (seen.empty() || seen.back() != row)) seen.push_back(row);
  }
  CloseHandle(reader);
  DWORD code = static_cast<DWORD>(-1);
  EXPECT_EQ(WaitForSingleObject(process, 60000), WAIT_OBJECT_0);
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  EXPECT_EQ(code, 0u);
  ASSERT_FALSE(seen.empty()) << "the wait showed nothing";
  EXPECT_EQ(seen.front(), "Waiting for another program to close BULLET1.BBS (5 seconds left)");
  EXPECT_NE(std::find(seen.begin(), seen.end(),
                      "Waiting for another program to close BULLET1.BBS (3 seconds left)"),
            seen.end());
  EXPECT_EQ(consoleRow(12), "");
  EXPECT_EQ(consoleRow(10), screenRow(plain, 10));
}

}  // namespace

namespace {

// On a console the example maker's line shows a folder named in any script
// as it is (the console takes UTF-16), so it can be copied from there.
TEST(WindowsConsoleProgram, TheExampleMakersLineShowsAnyFolderName) {
  if (!inItsOwnConsole()) return;
  ScratchDirectory scratch;
  std::filesystem::path drive = scratch.path() / std::filesystem::path(u8"Диск Ωμέγα");
  std::u8string folder = drive.u8string();
  std::string maker =
      (std::filesystem::path(korvalenBinary()).parent_path() / "korvalen-example.exe").string();
  HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO before{};
  GetConsoleScreenBufferInfo(console, &before);
  CloseHandle(console);
  HANDLE process =
      startOnTheConsole(scratch.path(), {}, maker, {std::string(folder.begin(), folder.end())});
  ASSERT_NE(process, nullptr);
  DWORD code = static_cast<DWORD>(-1);
  EXPECT_EQ(WaitForSingleObject(process, 60000), WAIT_OBJECT_0);
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  ASSERT_EQ(code, 0u);
  int row = before.dwCursorPosition.Y - before.srWindow.Top + 2;
  std::string shown = consoleRow(row);
  std::string expected = "  cd /d \"" + std::string(folder.begin(), folder.end()) + "\\SF\"";
  EXPECT_TRUE(shown.starts_with(expected)) << shown << "\n" << expected;
}

}  // namespace
