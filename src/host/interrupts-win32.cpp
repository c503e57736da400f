// Interrupts on Windows (interrupts.h): Ctrl-C, Ctrl-Break, the console
// window closing, logoff and shutdown.
#include <windows.h>

#include <cwchar>

#include "host/interrupts-win32.h"
#include "util/exit_code.h"

// On Windows the handler runs on a thread of its own while the run goes on.
// One lock orders it with the run: the handler takes it before it removes
// the pending file, and the run holds it while it makes and registers one
// (InterruptsHeld) and whenever it changes the registration, so the handler
// never meets half a name nor a file made but not yet registered. Having
// cleaned up, the handler ends the process at once, with the exit code of an
// interrupted run, so nothing runs on to make another file. (Windows' own
// code for a process Ctrl-C ended, 0xC000013A, is negative to a batch file,
// whose "if errorlevel 1" would take it for success.)
namespace {

// Room for the longest path Windows takes.
wchar_t pendingFile[32768];
bool havePendingFile = false;
volatile LONG terminalToReset = 0;
CONSOLE_SCREEN_BUFFER_INFO consoleAtStart;
CONSOLE_CURSOR_INFO cursorAtStart;
bool consoleKnown = false;

// Made before main, so InterruptsHeld works with or without the handler.
struct InterruptLock {
  InterruptLock() { InitializeCriticalSection(&section); }
  CRITICAL_SECTION section;
} lock;

constexpr UINT kEndedByInterrupt = static_cast<UINT>(ExitCode::kInterrupted);

BOOL WINAPI onInterrupt(DWORD) {
  EnterCriticalSection(&lock.section);
  if (havePendingFile) DeleteFileW(pendingFile);
  if (InterlockedCompareExchange(&terminalToReset, 0, 0) && consoleKnown) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    SetConsoleTextAttribute(out, consoleAtStart.wAttributes);
    SetConsoleCursorInfo(out, &cursorAtStart);
  }
  // The lock stays taken: no thread of the run gets to register another file.
  TerminateProcess(GetCurrentProcess(), kEndedByInterrupt);
  return TRUE;
}

}  // namespace

void installSignalHandling() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  consoleKnown =
      GetConsoleScreenBufferInfo(out, &consoleAtStart) && GetConsoleCursorInfo(out, &cursorAtStart);
  // A parent that turned Ctrl-C off (a process group of its own, or a batch
  // tool that ignores it for itself) hands that on; the run takes it back.
  SetConsoleCtrlHandler(nullptr, FALSE);
  SetConsoleCtrlHandler(onInterrupt, TRUE);
}

void setPendingFile(const wchar_t* path) {
  EnterCriticalSection(&lock.section);
  havePendingFile = false;
  if (path != nullptr && std::wcslen(path) < sizeof pendingFile / sizeof pendingFile[0]) {
    std::wcscpy(pendingFile, path);
    havePendingFile = true;
  }
  LeaveCriticalSection(&lock.section);
}

void forgetPendingFile() {
  EnterCriticalSection(&lock.section);
  havePendingFile = false;
  LeaveCriticalSection(&lock.section);
}

InterruptsHeld::InterruptsHeld() : hostState_{} {
  EnterCriticalSection(&lock.section);
}

InterruptsHeld::~InterruptsHeld() {
  LeaveCriticalSection(&lock.section);
}

void setTerminalToReset(bool reset) {
  InterlockedExchange(&terminalToReset, reset ? 1 : 0);
}
