// The error numbers the program reports, in the DOS tradition its batch files
// know. Host error codes (errno, and Windows' own) are turned into these in
// one place each, so no other code looks at errno or GetLastError.
#pragma once

namespace error_number {

inline constexpr int kOk = 0;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kInvalidAccessCode = 12;
inline constexpr int kDiskReadError = 100;   // also: a read shorter than a record
inline constexpr int kDiskWriteError = 101;  // also: disk full
// Not DOS's: a run as root met an entry that someone other than root can
// change (FileSystem::rootRefusal says which). Beyond every DOS number and
// every exit code, so it is never taken for either: the run turns it into
// its refusal and exit code 7 (run/stop.h).
inline constexpr int kRootRefused = 1000;

// kOpen opens an existing file; kCreate makes a new one, so it counts as writing.
enum class Operation { kOpen, kCreate, kRead, kWrite, kClose };

// The error number for a failed host call of the given kind.
int errorNumberFromErrno(int hostErrno, Operation operation);

#ifdef _WIN32
// The same for a Windows error code (GetLastError), turned into these in one
// place as well (error_number-win32.cpp): 2 to 6 are DOS's own numbers there
// too; sharing and lock violations are 5, a full disk 101.
int errorNumberFromWindowsError(unsigned long code, Operation operation);
#endif

}  // namespace error_number
