// The cause line: under a stage's message (whose text and exit code stay
// as they are), one line from column 1 that says what is wrong and what to
// do, in the sysop's terms. kCauseTexts is the one home of every such text;
// README's troubleshooting table is made from it, row for row
// (tests/documentation_test.cpp holds it so).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "files/file_system.h"

struct RunState;

enum class Cause {
  kOpenFailed,
  kNoNodeFileHere,
  kNoConfigHere,
  kDriveUnset,
  kDriveOtherCase,
  kDriveTilde,
  kDriveRelative,
  kDriveNotFolder,
  kDriveMissing,
  kStartOffTheDrive,
  kFolderNotOnDrive,
  kNoCurrentDrive,
  kScreenRefused,
  kScreenFolderMissing,
  kEmptyScreenName,
  kNotADosName,
};

// A cause's line is `cause` + ": " + `fix` + ".", or `cause` + "." without a
// fix. In both, {X} stands for a drive letter, {VARIABLE} for a variable's
// name as set, {VALUE} for its value, {ROOT} for where a whole host path
// starts, {START} for the host folder korvalen started in, {FOLDER} for a
// folder the BBS files name, {LINE} for a line of KORVALEN.CFG, {N} and
// {MEANING} for an error number and what it means (files/error_number.h).
// `message` is the stage message it stands under.
struct CauseText {
  Cause id;
  const char* message;
  const char* cause;
  const char* fix;
};

inline constexpr const char* kDriveFileMessages = "Sfsystem.dat, SFUSERS.DAT or a screen file";
inline constexpr const char* kBbsFileMessages = "Sfsystem.dat or SFUSERS.DAT";
inline constexpr const char* kScreenMessages = "the ASCII or the ANSI screen file";

inline constexpr CauseText kCauseTexts[] = {
    {Cause::kOpenFailed, "any file that is there but does not open", "Error {N}: {MEANING}", ""},
    {Cause::kNoNodeFileHere, "SFNODE.DAT", "No SFNODE.DAT in {START}",
     "run korvalen where SFNODE.DAT and KORVALEN.CFG are"},
    {Cause::kNoConfigHere, "KORVALEN.CFG", "No KORVALEN.CFG in {START}",
     "write its lines there (README: KORVALEN.CFG)"},
    {Cause::kDriveUnset, kDriveFileMessages, "Drive {X}: is not mapped",
     "set KORVALEN_DRIVE_{X} to the folder DOSBox mounts as {X}:"},
    {Cause::kDriveOtherCase, kDriveFileMessages, "{VARIABLE} is set, but not KORVALEN_DRIVE_{X}",
     "spell the name in capitals"},
    {Cause::kDriveTilde, kDriveFileMessages, "KORVALEN_DRIVE_{X}={VALUE}: no shell expanded its ~",
     "write $HOME instead"},
    {Cause::kDriveRelative, kDriveFileMessages, "KORVALEN_DRIVE_{X}={VALUE} is no folder here",
     "give its whole path, from {ROOT}"},
    {Cause::kDriveNotFolder, kDriveFileMessages, "KORVALEN_DRIVE_{X}={VALUE} is not a folder",
     "set it to DOSBox's {X}: folder"},
    {Cause::kDriveMissing, kDriveFileMessages, "KORVALEN_DRIVE_{X}={VALUE} is missing",
     "set it to DOSBox's {X}: folder"},
    {Cause::kStartOffTheDrive, kBbsFileMessages, "Started outside KORVALEN_DRIVE_{X}={VALUE}",
     "start in the BBS folder on {X}:"},
    {Cause::kFolderNotOnDrive, kBbsFileMessages, "{FOLDER} is not in {VALUE}",
     "check KORVALEN_DRIVE_{X} and SFNODE.DAT"},
    {Cause::kNoCurrentDrive, kDriveFileMessages, "{FOLDER} needs a current drive",
     "start korvalen on a mapped drive"},
    {Cause::kScreenRefused, "the ASCII or the ANSI screen file (error 5)",
     "Error {N}: {MEANING}, in {FOLDER}", "let this account write there"},
    {Cause::kScreenFolderMissing, "the ASCII or the ANSI screen file (error 2, 3)",
     "Error {N}: {MEANING}, in {FOLDER}", "make it, or mend SFNODE.DAT"},
    {Cause::kEmptyScreenName, kScreenMessages, "Line {LINE} of KORVALEN.CFG is empty",
     "write the screen's name there, as BULLET1"},
    {Cause::kNotADosName, kScreenMessages, "Line {LINE} of KORVALEN.CFG is no DOS name",
     "use letters and digits, as BULLET1"},
};

// A cause line is as wide as any message may be.
inline constexpr std::size_t kCauseLineWidth = Console::kMessageWidth;

// What a cause line's placeholders stand for.
struct CauseValues {
  char drive = 0;
  std::string variable;
  std::string value;
  std::string root;
  std::string start;
  std::string folder;
  int line = 0;
  int error = 0;
};

// The line of `cause` with `values` in place, at most kCauseLineWidth
// bytes: where it would be longer, the longest of the variable's value, the
// start folder and the folder loses its middle to "...".
std::string causeLine(Cause cause, const CauseValues& values);

// The folder part of a DOS name, up to and with its last separator; empty
// for a name in the start folder.
std::string folderOfName(std::string_view name);

// Why the DOS name `name` was not found (error `error`, which meansAbsent),
// where the host tells: a drive the environment does not map as it should,
// a start outside the drive, a folder the drive lacks. Fills `*values`.
std::optional<Cause> causeOfAbsentName(FileSystem& files, std::string_view name, int error,
                                       CauseValues* values);

// What a stage adds to the causes of its file's failed open.
struct OpenCauses {
  // For a name in the start folder that is not found, where the host knows
  // that folder and nothing else explains it.
  std::optional<Cause> notHere;
  // A screen's start-up check: a screen is made where it is missing, so of
  // an absent name only the drive's own causes count; failing those, the
  // error and the folder (kScreenFolderMissing, kScreenRefused, else
  // kOpenFailed).
  bool screenCheck = false;
};

// The cause of the failed open of the DOS name `name` with `error` (never
// error_number::kRootRefused, which refuses the run instead): where the file
// may well be there (anything but not found), kOpenFailed; where it is not
// found, what the host tells of the name's drive, then what `causes` adds;
// none where nothing is known. Fills `*values`.
std::optional<Cause> causeOfFailedOpen(FileSystem& files, std::string_view name, int error,
                                       const OpenCauses& causes, CauseValues* values);

// Writes the line of `cause` from column 1 of the row below the cursor
// (the cursor's own row when it stands in column 1), in the colours of the
// message above it, which are current.
void showCause(RunState& run, Cause cause, const CauseValues& values);
