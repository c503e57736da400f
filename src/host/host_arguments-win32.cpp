#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "host/host_arguments.h"
#include "host/wide_text-win32.h"

HostArguments::HostArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide != nullptr) {
    for (int i = 0; i < count; ++i)
      texts_.push_back(narrow(wide[i]));
    LocalFree(wide);
  } else {
    // Without memory for the split there is only the C runtime's own.
    texts_.assign(argv, argv + argc);
  }
  pointAtTexts();
}
