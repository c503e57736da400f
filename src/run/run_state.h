// RunState is everything one run knows, owned by the driver for the whole
// process and passed to each stage in turn: the host's console, files and
// random numbers, the directories and sysop names from the BBS files, the
// settings and the recent-callers table.
#pragma once

#include <cstdint>

#include "bbsdata/share_mode.h"
#include "config/settings.h"
#include "console/console.h"
#include "host/file_system.h"
#include "host/random_source.h"
#include "ranking/recent_callers.h"
#include "util/bounded_text.h"

struct RunState {
  RunState(Console& hostConsole, FileSystem& hostFiles, RandomSource& hostRandom)
      : console(hostConsole), files(hostFiles), random(hostRandom) {}

  Console& console;
  FileSystem& files;
  RandomSource& random;

  // The open-mode byte every record file is opened with (bbsdata/share_mode.h).
  std::uint8_t openMode = kStartOpenMode;

  // From SFNODE.DAT and SFSYSTEM.DAT, by the BBS's own names.
  BoundedText<28> SystemDir;
  BoundedText<28> ScreenDir;
  BoundedText<40> UsersPath;
  BoundedText<40> SystemPath;
  BoundedText<30> SysopName;
  BoundedText<40> SysopName2;

  Settings settings;
  RecentCallers recentCallers;
};

// Sets the run's open-mode byte for share mode `mode` on this host.
inline void SetShareMode(RunState& run, int mode) {
  run.openMode = shareModeByte(mode, kHostDosMajorVersion, run.openMode);
}
