// The Windows interrupt handler on a real console event: the test runs again
// in a console of its own (testing/own_console-win32.h), where it starts a
// replacement, sends the console Ctrl-C and must be ended by the handler.
#include "host/interrupts.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/host_files.h"
#include "testing/own_console-win32.h"
#include "testing/program_runner.h"
#include "testing/test.h"
#include "util/exit_code.h"

namespace {

// Where the test in its own console works: a folder the test process made.
constexpr wchar_t kFolderVariable[] = L"KORVALEN_TEST_INTERRUPT_FOLDER";

// In the test's own console: a replacement half written, then Ctrl-C, with
// Ctrl-C on, or turned off as a parent that does not want it leaves it.
[[noreturn]] void interruptWhileAScreenIsWritten(bool parentTurnedCtrlCOff) {
  std::wstring folder(MAX_PATH, L'\0');
  folder.resize(GetEnvironmentVariableW(kFolderVariable, folder.data(), MAX_PATH));
  InDirectory inFolder{std::filesystem::path(folder)};
  SetConsoleCtrlHandler(nullptr, parentTurnedCtrlCOff);
  installSignalHandling();
  std::unique_ptr<FileSystem> files = makeHostFileSystem({});
  std::unique_ptr<OutputFile> out;
  if (files->createReplacement("BULLET1.BBS", &out) != 0) ExitProcess(3);
  const std::uint8_t half[] = {'n', 'e'};
  if (out->write(half) != 0) ExitProcess(4);
  GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  Sleep(30000);
  ExitProcess(5);  // the handler never came
}

// Runs test `name` in its own console, where it is interrupted as above;
// the process must end with the interrupted run's code and leave the old
// screen whole, with no replacement beside it.
void expectInterruptedRun(const char* name) {
  ScratchDirectory scratch;
  writeFileBytes(scratch.path() / "BULLET1.BBS", "old");
  SetEnvironmentVariableW(kFolderVariable, scratch.path().c_str());
  EXPECT_EQ(runInOwnConsole(name, static_cast<unsigned long>(ExitCode::kInterrupted)), "");
  SetEnvironmentVariableW(kFolderVariable, nullptr);
  EXPECT_EQ(directoryNames(scratch.path()), std::vector<std::string>{"BULLET1.BBS"});
  EXPECT_EQ(readFileBytes(scratch.path() / "BULLET1.BBS"), "old");
}

// Ctrl-C ends the run with a positive exit code, one that a batch file's
// "if errorlevel 1" takes for a failure, and leaves no replacement behind.
TEST(WindowsInterrupts, CtrlCEndsTheRunAsAFailureLeavingNoReplacement) {
  if (inOwnConsole()) interruptWhileAScreenIsWritten(false);
  expectInterruptedRun("WindowsInterrupts.CtrlCEndsTheRunAsAFailureLeavingNoReplacement");
}

// The same when the parent turned Ctrl-C off, which its children inherit.
TEST(WindowsInterrupts, CtrlCTurnedOffByTheParentIsTurnedBackOn) {
  if (inOwnConsole()) interruptWhileAScreenIsWritten(true);
  expectInterruptedRun("WindowsInterrupts.CtrlCTurnedOffByTheParentIsTurnedBackOn");
}

}  // namespace
