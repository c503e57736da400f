// Windows' own error codes as the program's error numbers (host_errors.h).
// Only Windows code includes this.
#pragma once

#include "host/host_errors.h"

namespace error_number {

// The same for a Windows error code (GetLastError), turned into these in one
// place as well (host_errors-win32.cpp): 2 to 6 are DOS's own numbers there
// too, and so are sharing and lock violations (32, 33; a file another
// program maps is in use as well); a full disk is 101.
[[nodiscard]] int errorNumberFromWindowsError(unsigned long code, Operation operation);

}  // namespace error_number
