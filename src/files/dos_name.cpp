/*
 * Splits a DOS name into its start and components, picks a directory entry without regard to case,
 * and maps drive letters through environment variables. It works on text alone and touches no
 * disk.
 */
#include "files/dos_name.h"

#include "files/error_number.h"
#include "util/ascii_case.h"

namespace {

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

}  // namespace

int parseDosName(std::string_view name, DosName* parsed) {
  // The host would end the name at a NUL and open some other file, so a name
  // holding one names no file at all.
  if (name.find('\0') != std::string_view::npos) return error_number::kPathNotFound;
  DosName result;
  // Only a letter makes a drive, so '1:\X' stays relative with '1:' as its first component.
  if (name.size() >= 2 && name[1] == ':' && asciiUpper(name[0]) >= 'A' &&
      asciiUpper(name[0]) <= 'Z') {
    result.start = DosName::Start::kDrive;
    result.drive = asciiUpper(name[0]);
    name.remove_prefix(2);
  } else if (!name.empty() && isSeparator(name[0])) {
    result.start = DosName::Start::kRoot;
  }
  while (!name.empty()) {
    std::size_t end = 0;
    while (end < name.size() && !isSeparator(name[end]))
      ++end;
    // Empty pieces are dropped: '\SF\\X' yields just SF and X, so 'C:\SF' and 'C:SF' come out
    // alike.
    if (end > 0) result.components.push_back(name.substr(0, end));
    name.remove_prefix(end < name.size() ? end + 1 : end);
  }
  *parsed = std::move(result);
  return error_number::kOk;
}

std::optional<std::string> caseBlindMatch(const std::vector<std::string>& entries,
                                          std::string_view component) {
  for (const std::string& entry : entries) {
    // An exact match later in the list is not preferred, so a caller wanting it must look for it
    // first.
    if (sameIgnoringAsciiCase(entry, component)) return entry;
  }
  return std::nullopt;
}

DriveLookup drivesFromEnvironment(std::function<const char*(const char*)> getVariable) {
  return [getVariable = std::move(getVariable)](char letter) -> std::optional<std::string> {
    char variable[] = "KORVALEN_DRIVE_X";
    // sizeof counts the ending NUL, so size minus 2 is the final X.
    variable[sizeof variable - 2] = letter;
    const char* value = getVariable(variable);
    if (value == nullptr || value[0] == '\0') return std::nullopt;
    return std::string(value);
  };
}
