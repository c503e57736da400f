// The error numbers the program reports, in the DOS tradition its batch files
// know. Host error codes (errno, and Windows' own) are turned into these in
// one place each (host/host_errors.h), so no other code looks at errno or
// GetLastError.
#pragma once

#include <string_view>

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
// Not a DOS number and never shown as one: the host path a replacement was
// asked for is a file the run itself read or wrote (file_system.h).
inline constexpr int kRunsOwnFile = 1000;
// Not DOS's either: a run as root met an entry that someone other than root
// can change (FileSystem::rootRefusal says which). Beyond every DOS number
// and every exit code, so it is never taken for either: the run turns it
// into its refusal and exit code 7 (run/stop.h).
inline constexpr int kRootRefused = 1001;

// What each number the program reports means, as the console names it
// ("Error 4: too many open files.").
struct Meaning {
  int number;
  std::string_view text;
};
inline constexpr Meaning kMeanings[] = {
    {kFileNotFound, "file not found"},          {kPathNotFound, "path not found"},
    {kTooManyOpenFiles, "too many open files"}, {kAccessDenied, "access denied"},
    {kInvalidHandle, "invalid file handle"},    {kInvalidAccessCode, "invalid file access code"},
    {kSharingViolation, "sharing violation"},   {kLockViolation, "lock violation"},
    {kDiskReadError, "disk read error"},        {kDiskWriteError, "disk write error"},
    {kRunsOwnFile, "a file of the run's own"},  {kRootRefused, "changeable by others than root"},
};

// The meaning of `number` from kMeanings; "unknown error" for any other.
std::string_view meaningOf(int number);

// Whether a failed open means the file is not there: it, or a directory on
// its way, is missing, or refused as if it were (a link the rules do not
// follow). Any other failure (no descriptor left, a disk fault, access
// denied) is told apart, since the file may well be there.
constexpr bool meansAbsent(int number) {
  return number == kFileNotFound || number == kPathNotFound;
}

// Whether `error` says another program holds the file (32 or 33), which
// ends, rather than a refusal that stays.
constexpr bool heldByAnotherProgram(int error) {
  return error == kSharingViolation || error == kLockViolation;
}

// kOpen opens an existing file; kCreate makes a new one, so it counts as writing.
enum class Operation { kOpen, kCreate, kRead, kWrite, kClose };

// What a host error with no number of its own becomes: a plain read or write
// fault, as on DOS, by what `operation` was doing.
constexpr int plainFault(Operation operation) {
  return operation == Operation::kRead || operation == Operation::kOpen ? kDiskReadError
                                                                        : kDiskWriteError;
}

}  // namespace error_number
