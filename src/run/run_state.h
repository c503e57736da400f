// RunState is everything one run knows, owned by the driver for the whole
// process and passed to each stage in turn: the host's console, files and
// random numbers, what the command line asked for and when the run started,
// and, in parts by the stage that makes them, the directories and sysop
// names from the BBS files, the settings and the screen paths formed from
// them, the recent-callers table and how many users the scan read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "config/settings.h"
#include "console/console.h"
#include "files/file_system.h"
#include "ranking/recent_callers.h"
#include "util/bounded_text.h"
#include "util/random_source.h"
#include "util/utc_time.h"

// What the node-and-system stage reads from SFNODE.DAT and SFSYSTEM.DAT, by
// the BBS's own names, and the paths of the BBS files it joins from them.
struct BoardFiles {
  BoundedText<28> SystemDir;
  BoundedText<28> ScreenDir;
  BoundedText<40> UsersPath;
  BoundedText<40> SystemPath;
  BoundedText<30> SysopName;
  BoundedText<40> SysopName2;
};

// What the configuration stage forms: the settings, and from them
// ScreenDir + the settings' base name + ".BBS" / ".CLR".
struct Configuration {
  Settings settings;
  BoundedText<40> AsciiScreenPath;
  BoundedText<40> AnsiScreenPath;
};

// What the table stage sets up and the scan fills: the recent-callers table,
// and the user records the scan read, those left out included.
struct ScanResult {
  RecentCallers recentCallers;
  std::uint64_t usersScanned = 0;
};

struct RunState {
  RunState(Console& runConsole, FileSystem& runFiles, RandomSource& runRandom)
      : console(runConsole), files(runFiles), random(runRandom) {}

  Console& console;
  FileSystem& files;
  RandomSource& random;

  // From the command line (run/arguments.h): the host path the callers are
  // also written to as JSON, if any; and from the host's clock, when the run
  // started, which that file records.
  std::optional<std::string> jsonPath;
  UtcTime startTime;

  // Whether the run has begun to write: set once the start-up check has
  // passed the .BBS screen, which it may have made or only opened. From then
  // on a refusal of a run as root is someone's change during the run
  // (run/stop.h).
  bool writingBegun = false;

  // What the stages make and hand on to those that read it: the driver
  // passes each stage the parts its signature names (run/stages.h).
  BoardFiles board;
  Configuration config;
  ScanResult scan;
};
