// The Windows interrupt handler on a real console event: the test runs again
// in a console of its own (testing/own_console.h), where it starts a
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
#include "testing/own_console.h"
#include "testing/program_runner.h"
#include "testing/test.h"
#include "util/exit_code.h"

namespace {

// Where the test in its own console works: a folder the test process made.
constexpr wchar_t kFolderVariable[] = L"KORVALEN_TEST_INTERRUPT_FOLDER";

// In the test's own console: a replacement half written, then Ctrl-C.
[[noreturn]] void interruptWhileAScreenIsWritten() {
  std::wstring folder(MAX_PATH, L'\0');
  folder.resize(GetEnvironmentVariableW(kFolderVariable, folder.data(), MAX_PATH));
  InDirectory inFolder{std::filesystem::path(folder)};
  // The console's Ctrl-C as the process's parent left it.
  SetConsoleCtrlHandler(nullptr, FALSE);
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

// Ctrl-C ends the run with a positive exit code, one that a batch file's
// "if errorlevel 1" takes for a failure, and leaves no replacement behind.
TEST(WindowsInterrupts, CtrlCEndsTheRunAsAFailureLeavingNoReplacement) {
  if (inOwnConsole()) interruptWhileAScreenIsWritten();
  ScratchDirectory scratch;
  writeFileBytes(scratch.path() / "BULLET1.BBS", "old");
  SetEnvironmentVariableW(kFolderVariable, scratch.path().c_str());
  EXPECT_EQ(runInOwnConsole("WindowsInterrupts.CtrlCEndsTheRunAsAFailureLeavingNoReplacement",
                            static_cast<unsigned long>(ExitCode::kInterrupted)),
            "");
  SetEnvironmentVariableW(kFolderVariable, nullptr);
  EXPECT_EQ(directoryNames(scratch.path()), std::vector<std::string>{"BULLET1.BBS"});
  EXPECT_EQ(readFileBytes(scratch.path() / "BULLET1.BBS"), "old");
}

}  // namespace
