/*
 * Maps drive letters to UTF-8 directory names from the process environment, falling back to the
 * drive itself.
 */
#include <windows.h>

#include <cstdlib>
#include <string>

#include "host/dos_name.h"

namespace {

std::optional<std::string> utf8(const wchar_t* text) {
  int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // The length includes the NUL: 1 means empty text, 0 a failed conversion.
  if (length <= 1) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), length, nullptr, nullptr);
  bytes.pop_back();  // the terminating NUL
  return bytes;
}

}  // namespace

DriveLookup drivesFromProcessEnvironment() {
  return [](char letter) -> std::optional<std::string> {
    wchar_t variable[] = L"KORVALEN_DRIVE_X";
    variable[sizeof variable / sizeof variable[0] - 2] = static_cast<wchar_t>(letter);
    const wchar_t* value = _wgetenv(variable);
    // A set variable that fails to convert leaves the drive unmapped, without the fallback below.
    if (value != nullptr && value[0] != L'\0') return utf8(value);
    return std::string{letter, ':', '\\'};
  };
}
