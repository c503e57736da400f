// The exit codes a calling batch file sees. A run error exits with its error
// number instead (see RunError in stop.h and host/error_number.h).
#pragma once

enum class ExitCode : int {
  kNormal = 0,
  kUsersMissing = 1,
  kConfigMissing = 2,
  kAsciiScreenFailed = 3,
  kAnsiScreenFailed = 4,
  kNodeMissing = 5,
  kSystemMissing = 6,
  // Started as root in another user's directory, and that user's identity
  // could not be taken.
  kIdentityFailed = 7,
};
