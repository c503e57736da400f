// The error numbers the program reports, in the DOS tradition its batch files
// know. Host error codes (errno, and Windows' own) are turned into these in
// one place each (host/host_errors.h), so no other code looks at errno or
// GetLastError.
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

// kOpen opens an existing file; kCreate makes a new one, so it counts as writing.
enum class Operation { kOpen, kCreate, kRead, kWrite, kClose };

}  // namespace error_number
