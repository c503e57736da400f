// The host's error codes turned into the program's error numbers
// (files/error_number.h): errno in host_errors.cpp, Windows' own in
// host_errors-win32.cpp, and nowhere else.
#pragma once

#include "files/error_number.h"

namespace error_number {

// The error number for a failed host call of the given kind.
int errorNumberFromErrno(int hostErrno, Operation operation);

#ifdef _WIN32
// The same for a Windows error code (GetLastError), turned into these in one
// place as well (host_errors-win32.cpp): 2 to 6 are DOS's own numbers there
// too; sharing and lock violations are 5, a full disk 101.
int errorNumberFromWindowsError(unsigned long code, Operation operation);
#endif

}  // namespace error_number
