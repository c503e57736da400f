#include "config/dos_base_name.h"

#include "util/ascii_case.h"

namespace {

constexpr std::string_view kRefused = "\"*+,./:;<=>?[\\]| ";
constexpr std::string_view kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2",
                                         "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
// The devices Windows keeps beyond DOS's, refused on every host so that a
// KORVALEN.CFG names the same screens everywhere ('\xFD' is code page 437's
// superscript two, the only one of Windows' superscript digits it has).
constexpr std::string_view kWindowsDevices[] = {
    "COM0", "COM5", "COM6", "COM7", "COM8", "COM9",    "COM\xFD", "LPT0",   "LPT4",
    "LPT5", "LPT6", "LPT7", "LPT8", "LPT9", "LPT\xFD", "CONIN$",  "CONOUT$"};

}  // namespace

bool isDosBaseName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || kRefused.find(c) != std::string_view::npos) return false;
  }
  for (std::string_view device : kDevices) {
    if (sameIgnoringAsciiCase(name, device)) return false;
  }
  for (std::string_view device : kWindowsDevices) {
    if (sameIgnoringAsciiCase(name, device)) return false;
  }
  return true;
}

std::string_view withoutTrailingSpaces(std::string_view name) {
  std::size_t end = name.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
}
