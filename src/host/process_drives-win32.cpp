#include <windows.h>

#include <cstdlib>
#include <string>

#include "host/process_drives.h"
#include "host/wide_text.h"

DriveLookup drivesFromProcessEnvironment() {
  return [](char letter) -> std::optional<std::string> {
    wchar_t variable[] = L"KORVALEN_DRIVE_X";
    variable[sizeof variable / sizeof variable[0] - 2] = static_cast<wchar_t>(letter);
    const wchar_t* value = _wgetenv(variable);
    if (value != nullptr && value[0] != L'\0') return narrow(value);
    return std::string{letter, ':', '\\'};
  };
}
