#include <windows.h>

#include <cstring>

#include "host/interrupts.h"

// On Windows the handler runs on a thread of its own while the run goes on,
// for Ctrl-C, Ctrl-Break, the console window closing, logoff and shutdown.
// What it needs is kept ready beforehand: the pending file's name in UTF-16
// and the console's colours and cursor as the program found them.
namespace {

wchar_t pendingFile[MAX_PATH * 4];
volatile LONG havePendingFile = 0;
volatile LONG terminalToReset = 0;
CONSOLE_SCREEN_BUFFER_INFO consoleAtStart;
CONSOLE_CURSOR_INFO cursorAtStart;
bool consoleKnown = false;

BOOL WINAPI onInterrupt(DWORD) {
  if (InterlockedCompareExchange(&havePendingFile, 0, 0)) DeleteFileW(pendingFile);
  if (InterlockedCompareExchange(&terminalToReset, 0, 0) && consoleKnown) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    SetConsoleTextAttribute(out, consoleAtStart.wAttributes);
    SetConsoleCursorInfo(out, &cursorAtStart);
  }
  // Not handled: Windows goes on to end the process, as without a handler.
  return FALSE;
}

}  // namespace

void installSignalHandling() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  consoleKnown =
      GetConsoleScreenBufferInfo(out, &consoleAtStart) && GetConsoleCursorInfo(out, &cursorAtStart);
  SetConsoleCtrlHandler(onInterrupt, TRUE);
}

void setPendingFile(const char* path) {
  InterlockedExchange(&havePendingFile, 0);
  if (path == nullptr) return;
  int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, pendingFile,
                                   static_cast<int>(sizeof pendingFile / sizeof pendingFile[0]));
  if (length > 0) InterlockedExchange(&havePendingFile, 1);
}

void setTerminalToReset(bool reset) {
  InterlockedExchange(&terminalToReset, reset ? 1 : 0);
}
