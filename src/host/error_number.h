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
// Another program has the file open in a way that keeps this use out (on
// Windows, by its sharing mode or a mapping), or has locked the part wanted.
// Both end when that program lets go, so a host may wait for them a while.
inline constexpr int kSharingViolation = 32;
inline constexpr int kLockViolation = 33;
inline constexpr int kDiskReadError = 100;   // also: a read shorter than a record
inline constexpr int kDiskWriteError = 101;  // also: disk full

// kOpen opens an existing file; kCreate makes a new one, so it counts as writing.
enum class Operation { kOpen, kCreate, kRead, kWrite, kClose };

// Whether `error` says another program holds the file (32 or 33), which
// ends, rather than a refusal that stays.
inline bool heldByAnotherProgram(int error) {
  return error == kSharingViolation || error == kLockViolation;
}

// The error number for a failed host call of the given kind.
int errorNumberFromErrno(int hostErrno, Operation operation);

#ifdef _WIN32
// The same for a Windows error code (GetLastError), turned into these in one
// place as well (error_number-win32.cpp): 2 to 6 are DOS's own numbers there
// too, and so are sharing and lock violations (32, 33; a file another
// program maps is in use as well); a full disk is 101.
int errorNumberFromWindowsError(unsigned long code, Operation operation);
#endif

}  // namespace error_number
