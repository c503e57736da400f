// The real korvalen.exe with a Windows console as its standard output, the
// way a sysop starts it from a command prompt: what the console's cells hold
// when the run has ended, read back with ReadConsoleOutputW, is the plain
// final screen the same run prints to a pipe, in the run's colours (or none
// with NO_COLOR), with the cursor where the run leaves it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/bbs_fixture.h"
#include "testing/in_own_console.h"
#include "testing/program_runner.h"

namespace {

std::wstring wide(const std::string& text) {
  int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length);
  return out;
}

std::string utf8(const std::wstring& text) {
  int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                   0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length,
                      nullptr, nullptr);
  return out;
}

// Runs korvalen.exe in `directory` with this process's console as its
// standard output and error; its exit code, or -1 when it did not start or
// end within a minute.
int runOnTheConsole(const std::filesystem::path& directory,
                    const std::vector<std::string>& environment) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherited, OPEN_EXISTING, 0, nullptr);
  HANDLE null = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                            OPEN_EXISTING, 0, nullptr);
  std::wstring binary = wide(korvalenBinary());
  std::wstring line = L"\"" + binary + L"\"";
  std::wstring block = programEnvironment(environment);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null;
  startup.hStdOutput = console;
  startup.hStdError = console;
  PROCESS_INFORMATION process{};
  BOOL started = CreateProcessW(binary.c_str(), line.data(), nullptr, nullptr, TRUE,
                                CREATE_UNICODE_ENVIRONMENT, block.data(), directory.c_str(),
                                &startup, &process);
  CloseHandle(console);
  CloseHandle(null);
  if (!started) return -1;
  DWORD code = static_cast<DWORD>(-1);
  if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
    GetExitCodeProcess(process.hProcess, &code);
  } else {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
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
      EXPECT_EQ(utf8(text), screenRow(plain, row)) << "row " << row;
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
