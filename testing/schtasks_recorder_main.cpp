// A stand-in for Windows' schtasks.exe: it records the arguments a command
// line hands it, as a program taking its line apart with CommandLineToArgvW
// (as schtasks does) sees them, one per line in UTF-8, in
// schtasks-arguments.txt in the current folder, and does nothing else.
// What /TR holds can then be run as Task Scheduler would run it.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <string>

int main() {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr) return 1;
  std::FILE* out = _wfopen(L"schtasks-arguments.txt", L"wb");
  if (out == nullptr) return 1;
  for (int i = 1; i < count; ++i) {
    int length = WideCharToMultiByte(CP_UTF8, 0, words[i], -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, words[i], -1, text.data(), length, nullptr, nullptr);
    text.pop_back();  // the terminating NUL
    std::fprintf(out, "%s\n", text.c_str());
  }
  LocalFree(words);
  return std::fclose(out) == 0 ? 0 : 1;
}
