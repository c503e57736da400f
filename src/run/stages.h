// The stages of a run, in the order the driver runs them, and the table of
// run-error sites: each stage's number and the numbered operations within it
// that can fail after a file is open. "Runtime error N at SSSS:OOOO." names
// one row of this table (hexadecimal), so a sysop can look it up in the
// README. The numbers never change from build to build.
//
// Each stage works on the one RunState (its console and files) and returns a
// Status: the run goes on or ends with an exit code (run/stop.h). The parts
// of the RunState a stage reads it takes as const references, the one it
// makes as a pointer (run/run_state.h).
#pragma once

#include <cstdint>

#include "util/status.h"

struct RunState;
struct BoardFiles;
struct Configuration;
struct ScanResult;

// The stage numbers are the steps of a run counted from 1, step 1 being
// main's setting up of the console and the RunState before the driver runs
// any stage (so the first stage is 2), the title box a step of its own and
// the two screens counted apart.
enum StageNumber : std::uint16_t {
  kNodeFilesStage = 2,
  kTitleStage = 3,
  kConfigStage = 4,
  kTableStage = 5,
  kUserScanStage = 6,
  kAsciiScreenStage = 7,
  kAnsiScreenStage = 8,
  kJsonStage = 9,
  kFinishStage = 10,
};

// SFNODE.DAT in the current directory names the system and screen
// directories; SFSYSTEM.DAT there gives the sysop names. A missing file ends
// the run with its message on a cleared screen (exit 5 or 6), and the line
// below names the cause where one is known (stopAfterFailedOpen, run/stop.h).
//
// In every stage, a file a run as root may not use (error_number::
// kRootRefused) ends the run with the refusal instead (run/stop.h): exit 7
// before the start-up check writes anything, a run error after.
Status readNodeAndSystemFiles(RunState& run, BoardFiles* board);
inline constexpr ErrorSite kReadNodeRecord{kNodeFilesStage, 1};
inline constexpr ErrorSite kCloseNodeFile{kNodeFilesStage, 2};
inline constexpr ErrorSite kReadSystemRecord{kNodeFilesStage, 3};
inline constexpr ErrorSite kCloseSystemFile{kNodeFilesStage, 4};

// The title box, once the BBS files are found.
Status drawTitle(RunState& run);

// Draws the status box, reads KORVALEN.CFG into the settings, forms both
// screen file names, checks as root that nothing the rest of the run uses is
// open to anyone but root (exit 7, nothing made), and proves both screens
// can be written without changing them (exit 2, 3 or 4, each with its cause
// line, run/causes.h, where one is known).
Status readConfiguration(RunState& run, const BoardFiles& board, Configuration* config);
inline constexpr ErrorSite kReadConfigFile{kConfigStage, 1};
inline constexpr ErrorSite kCloseConfigFile{kConfigStage, 2};
// As root only, where someone changed the board during the run (run/stop.h).
inline constexpr ErrorSite kPrepareAnsiScreen{kConfigStage, 3};

// Shows its status text and blanks the slots of the recent-callers table.
Status setUpRecentCallers(RunState& run, const Configuration& config, ScanResult* scan);

// Every record SFUSERS.DAT held when it was opened, in file order, its
// progress shown as the display draws; users the omit rules leave out are
// skipped, the rest offered to the table (exit 1 when the file cannot be
// opened, with the cause as the node files' have it).
Status scanUsers(RunState& run, const BoardFiles& board, const Configuration& config,
                 ScanResult* scan);
inline constexpr ErrorSite kSizeUserFile{kUserScanStage, 1};
inline constexpr ErrorSite kAtEndOfUserFile{kUserScanStage, 2};
inline constexpr ErrorSite kReadUserRecord{kUserScanStage, 3};
inline constexpr ErrorSite kCloseUserFile{kUserScanStage, 4};
// As root only, where someone changed the board during the run (run/stop.h).
inline constexpr ErrorSite kOpenUserFile{kUserScanStage, 5};

// The plain screen, then the colour screen: each built from the table and
// put on disk so that the old screen stays whole until the new one is (see
// run/screen_file.h for the one set-up where it is rewritten in place).
Status writeAsciiScreen(RunState& run, const Configuration& config, const ScanResult& scan);
inline constexpr ErrorSite kCreateAsciiScreen{kAsciiScreenStage, 1};
inline constexpr ErrorSite kWriteAsciiScreen{kAsciiScreenStage, 2};
inline constexpr ErrorSite kCommitAsciiScreen{kAsciiScreenStage, 3};
Status writeAnsiScreen(RunState& run, const Configuration& config, const ScanResult& scan);
inline constexpr ErrorSite kCreateAnsiScreen{kAnsiScreenStage, 1};
inline constexpr ErrorSite kWriteAnsiScreen{kAnsiScreenStage, 2};
inline constexpr ErrorSite kCommitAnsiScreen{kAnsiScreenStage, 3};

// With --json FILE only: the recent callers as JSON (screens/callers_json.h),
// written to a replacement of FILE that takes its place when complete. It
// shows nothing when it succeeds; a failure leaves the screens written, says
// so with the error and its site, and ends the run with exit code 8. FILE is
// never one of the files the run read or a screen it wrote, under any name
// (file_system.h): that too ends with 8, naming the file, before anything is
// written.
Status writeCallersJson(RunState& run, const BoardFiles& board, const Configuration& config,
                        const ScanResult& scan);
inline constexpr ErrorSite kCreateJsonFile{kJsonStage, 1};
inline constexpr ErrorSite kWriteJsonFile{kJsonStage, 2};
inline constexpr ErrorSite kCommitJsonFile{kJsonStage, 3};

// Syncs each folder that took a new screen or the --json file, once, so that
// exit code 0 means they last through a crash; then leaves the cursor at
// (1,20) in blue and ends the run with exit code 0.
Status leaveConsole(RunState& run);
inline constexpr ErrorSite kSyncReplacedFolders{kFinishStage, 1};

// Every run-error site with what failed there, for the documentation's table.
struct ErrorSiteName {
  ErrorSite site;
  const char* what;
};
inline constexpr ErrorSiteName kErrorSites[] = {
    {kReadNodeRecord, "reading the record of SFNODE.DAT"},
    {kCloseNodeFile, "closing SFNODE.DAT"},
    {kReadSystemRecord, "reading the record of SFSYSTEM.DAT"},
    {kCloseSystemFile, "closing SFSYSTEM.DAT"},
    {kReadConfigFile, "reading KORVALEN.CFG"},
    {kCloseConfigFile, "closing KORVALEN.CFG"},
    {kPrepareAnsiScreen, "as root: the .CLR screen changed since it was checked"},
    {kSizeUserFile, "finding the length of SFUSERS.DAT"},
    {kAtEndOfUserFile, "checking for the end of SFUSERS.DAT"},
    {kReadUserRecord, "reading a record of SFUSERS.DAT (100: a partial record)"},
    {kCloseUserFile, "closing SFUSERS.DAT"},
    {kOpenUserFile, "as root: SFUSERS.DAT changed since it was checked"},
    {kCreateAsciiScreen, "starting the new .BBS screen"},
    {kWriteAsciiScreen, "writing the new .BBS screen (101: disk full)"},
    {kCommitAsciiScreen, "finishing the .BBS screen: flushed and put in place"},
    {kCreateAnsiScreen, "starting the new .CLR screen"},
    {kWriteAnsiScreen, "writing the new .CLR screen (101: disk full)"},
    {kCommitAnsiScreen, "finishing the .CLR screen: flushed and put in place"},
    {kCreateJsonFile, "creating the --json file's replacement"},
    {kWriteJsonFile, "writing the --json file's replacement (101: disk full)"},
    {kCommitJsonFile, "putting the --json file's replacement in place"},
    {kSyncReplacedFolders, "syncing the new files' folders to disk"},
};
