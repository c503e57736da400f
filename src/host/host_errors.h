// The host's error codes turned into the program's error numbers
// (files/error_number.h), each kind in one place and nowhere else: errno in
// host_errors.cpp, a host's own codes in its platform's file
// (host_errors-win32.h).
#pragma once

#include "files/error_number.h"

namespace error_number {

// The error number for a failed host call of the given kind.
[[nodiscard]] int errorNumberFromErrno(int hostErrno, Operation operation);
// The same for a call on a file or directory already found (its fstat, a
// reopen, the removal of a file the run made): the name was there, so no
// errno, ENOENT included, may pass for its absence (meansAbsent); such a
// one is a plain fault of `operation`.
[[nodiscard]] int errorNumberForFoundFile(int hostErrno, Operation operation);

}  // namespace error_number
