// A drive's variable as this process's environment sets it, on Windows.
// Only Windows code includes this.
#pragma once

#include <optional>
#include <string>

// KORVALEN_DRIVE_X for drive `letter` (upper case), read as UTF-16 and
// handed on as UTF-8; none when it is unset or empty. Windows matches
// variable names without regard to case, so any spelling of the name is
// this variable.
std::optional<std::string> driveVariable(char letter);
