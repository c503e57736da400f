// The exit codes a calling batch file sees. A run error exits with its error
// number instead (see RunError in util/status.h and files/error_number.h).
#pragma once

enum class ExitCode : int {
  kNormal = 0,
  kUsersMissing = 1,
  kConfigMissing = 2,
  kAsciiScreenFailed = 3,
  kAnsiScreenFailed = 4,
  kNodeMissing = 5,
  kSystemMissing = 6,
  // Started as root where someone other than root can change a directory or
  // file the run would use; it stopped before it wrote anything.
  kRootRefused = 7,
  // Both screens written; the JSON file the command line asked for was not.
  kJsonFailed = 8,
  // Ended on Windows by Ctrl-C, Ctrl-Break, a closed console window, logoff
  // or shutdown: a positive code, which a batch file's "if errorlevel 1"
  // takes for a failure, and the one a POSIX shell shows for Ctrl-C. On
  // POSIX the signal ends the run as its default action does (a shell shows
  // 128 + its number: 130 for SIGINT, 143 for SIGTERM).
  kInterrupted = 130,
};

// Every exit code with what it tells the batch file, for --help and the
// manual page (tests hold the manual page and the README to this table).
struct ExitCodeMeaning {
  ExitCode code;
  const char* meaning;
};
inline constexpr ExitCodeMeaning kExitCodeMeanings[] = {
    {ExitCode::kNormal, "both screens written"},
    {ExitCode::kUsersMissing, "SFUSERS.DAT cannot be opened in the system directory"},
    {ExitCode::kConfigMissing, "KORVALEN.CFG cannot be opened in the current directory"},
    {ExitCode::kAsciiScreenFailed, "the .BBS screen cannot be written"},
    {ExitCode::kAnsiScreenFailed, "the .CLR screen cannot be written"},
    {ExitCode::kNodeMissing, "SFNODE.DAT cannot be opened in the current directory"},
    {ExitCode::kSystemMissing, "SFSYSTEM.DAT cannot be opened in the system directory"},
    {ExitCode::kRootRefused,
     "run as root where someone other than root can change what the run uses; nothing was "
     "written"},
    {ExitCode::kJsonFailed, "both screens written, but not the --json file"},
    {ExitCode::kInterrupted,
     "interrupted by Ctrl-C, or on Windows by Ctrl-Break, a closed window, logoff or "
     "shutdown; the half-written screen is removed"},
};
