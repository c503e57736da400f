#include <windows.h>

#include <string>

#include "host/process_drives-win32.h"
#include "host/process_drives.h"
#include "host/wide_text-win32.h"

std::optional<std::string> driveVariable(char letter) {
  wchar_t variable[] = L"KORVALEN_DRIVE_X";
  variable[sizeof variable / sizeof variable[0] - 2] = static_cast<wchar_t>(letter);
  // The process's own UTF-16 block: the C runtime's wide copy of it
  // (_wgetenv) is made from the ANSI one in a program started at main.
  std::wstring value(GetEnvironmentVariableW(variable, nullptr, 0), L'\0');
  if (!value.empty()) {
    value.resize(GetEnvironmentVariableW(variable, value.data(), static_cast<DWORD>(value.size())));
  }
  if (value.empty()) return std::nullopt;
  return narrow(value);
}

DriveLookup drivesFromProcessEnvironment() {
  return [](char letter) -> std::optional<std::string> {
    if (std::optional<std::string> value = driveVariable(letter)) return value;
    return std::string{letter, ':', '\\'};
  };
}
