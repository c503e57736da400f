// The pseudo console came with Windows 10 1809; only the tests ask for it.
#define _WIN32_WINNT 0x0A00
// Has to come before windows.h, which reads both macros to decide whether to declare
// CreatePseudoConsole and its attribute.
#define NTDDI_VERSION 0x0A000006
#include "testing/own_console-win32.h"
#include "testing/program_runner.h"

#include <windows.h>

#include <sstream>
#include <string>
#include <thread>

namespace {

// Set in the child's environment: the test there runs its body.
constexpr wchar_t kInConsole[] = L"KORVALEN_TEST_IN_OWN_CONSOLE";
// The timeout message in runAttachedTo says "a minute", so the two change together.
constexpr DWORD kChildMillis = 60000;

// Widens byte by byte, which is exact for ASCII test names. The step through unsigned char keeps a
// byte such as 0xE9 at 0x00E9; a signed char would be extended to 0xFFE9.
std::wstring wide(const std::string& text) {
  std::wstring out;
  for (char c : text)
    out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return out;
}

// An inheritable copy of one of this process's standard handles, or NUL's.
HANDLE inheritable(DWORD which) {
  HANDLE own = GetStdHandle(which);
  HANDLE copy = nullptr;
  if (own != nullptr && own != INVALID_HANDLE_VALUE &&
      DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0, TRUE,
                      DUPLICATE_SAME_ACCESS))
    return copy;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherit, OPEN_EXISTING, 0, nullptr);
}

// Runs test `testName` in a child attached to `console`; what failed, or "".
std::string runAttachedTo(HPCON console, const std::string& testName, DWORD exitCode) {
  SIZE_T size = 0;
  // With no list given, this call only reports in `size` how many bytes a list of one attribute
  // takes.
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  // The list lives in this string's storage, so the string must stay alive and unresized until
  // DeleteProcThreadAttributeList.
  std::string listBytes(size, '\0');
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listBytes.data());
  InitializeProcThreadAttributeList(list, 1, 0, &size);
  // This attribute takes the console handle itself as its value, not the address of a variable
  // that holds it.
  UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, console, sizeof console,
                            nullptr, nullptr);

  STARTUPINFOEXW start{};
  start.StartupInfo.cb = sizeof start;
  start.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  start.StartupInfo.hStdInput = inheritable(STD_INPUT_HANDLE);
  start.StartupInfo.hStdOutput = inheritable(STD_OUTPUT_HANDLE);
  start.StartupInfo.hStdError = inheritable(STD_ERROR_HANDLE);
  start.lpAttributeList = list;

  std::wstring line = L"\"" + thisProgramPath() + L"\" --gtest_filter=" + wide(testName);
  // The child inherits this process's environment, so the mark is set here just for the start.
  // Left in place, it would make inOwnConsole() true in this process too, and later tests would
  // run their bodies without a console.
  SetEnvironmentVariableW(kInConsole, L"1");
  PROCESS_INFORMATION child{};
  BOOL started =
      CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, EXTENDED_STARTUPINFO_PRESENT,
                     nullptr, nullptr, &start.StartupInfo, &child);
  // Read at once, since the cleanup calls below may overwrite it.
  DWORD startError = GetLastError();
  SetEnvironmentVariableW(kInConsole, nullptr);
  CloseHandle(start.StartupInfo.hStdInput);
  CloseHandle(start.StartupInfo.hStdOutput);
  CloseHandle(start.StartupInfo.hStdError);
  DeleteProcThreadAttributeList(list);
  if (!started) return "the child did not start: error " + std::to_string(startError);
  std::string failure;
  DWORD code = 0;
  if (WaitForSingleObject(child.hProcess, kChildMillis) != WAIT_OBJECT_0) {
    TerminateProcess(child.hProcess, 1);
    // TerminateProcess only asks for the end; the wait makes sure the child is gone before its
    // console is closed.
    WaitForSingleObject(child.hProcess, INFINITE);
    failure = "the child did not end within a minute";
  } else if (!GetExitCodeProcess(child.hProcess, &code) || code != exitCode) {
    failure = "the child failed with exit code " + std::to_string(code);
  }
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  return failure;
}

}  // namespace

bool inOwnConsole() {
  // Without a buffer the call returns the size needed, terminator included: 2 for "1", and 0 when
  // the variable is not set.
  return GetEnvironmentVariableW(kInConsole, nullptr, 0) != 0;
}

std::string runInOwnConsole(const std::string& testName, unsigned long exitCode) {
  HANDLE inputRead, inputWrite, outputRead, outputWrite;
  if (!CreatePipe(&inputRead, &inputWrite, nullptr, 0))
    return "no pipe: error " + std::to_string(GetLastError());
  if (!CreatePipe(&outputRead, &outputWrite, nullptr, 0)) {
    DWORD error = GetLastError();
    CloseHandle(inputRead);
    CloseHandle(inputWrite);
    return "no pipe: error " + std::to_string(error);
  }
  HPCON console = nullptr;
  HRESULT made = CreatePseudoConsole(COORD{80, 25}, inputRead, outputWrite, 0, &console);
  // The console holds its own copies; with ours gone, its output ends when
  // it is closed, and the drain with it.
  CloseHandle(inputRead);
  CloseHandle(outputWrite);
  // Reads on a thread of its own, because this one is busy waiting for the child while the console
  // writes.
  std::thread drain([outputRead] {
    char buffer[4096];
    DWORD count = 0;
    while (ReadFile(outputRead, buffer, sizeof buffer, &count, nullptr) && count > 0) {
    }
  });
  std::string failure;
  if (SUCCEEDED(made)) {
    failure = runAttachedTo(console, testName, exitCode);
    // Ends the console's output, which lets the drain finish; it must come before the join.
    ClosePseudoConsole(console);
  } else {
    std::ostringstream text;
    text << "no pseudo console: HRESULT " << std::hex << made;
    failure = text.str();
  }
  // If no console was made, the write end closed above was the last one, so the drain ends here as
  // well. `outputRead` may be closed only after the join, as the thread reads from it.
  drain.join();
  CloseHandle(inputWrite);
  CloseHandle(outputRead);
  return failure;
}
