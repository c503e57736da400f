// RunState is everything one run knows, owned by the driver for the whole
// process and passed to each stage in turn: the host's console, files and
// random numbers, the directories and sysop names from the BBS files, the
// settings, the recent-callers table and the heading both screens share.
#pragma once

#include <cstdint>

#include "app/bounded_text.h"
#include "config/settings.h"
#include "console/console.h"
#include "host/file_system.h"
#include "host/random_source.h"
#include "ranking/recent_callers.h"

struct RunState {
  RunState(Console& hostConsole, FileSystem& hostFiles, RandomSource& hostRandom)
      : console(hostConsole), files(hostFiles), random(hostRandom) {}

  Console& console;
  FileSystem& files;
  RandomSource& random;

  // The open-mode byte every record file is opened with (see share_mode.h).
  std::uint8_t OpenMode = 0x02;

  BoundedText<28> SystemDir;
  BoundedText<28> ScreenDir;
  BoundedText<40> UsersPath;
  BoundedText<40> SystemPath;
  BoundedText<30> SysopName;
  BoundedText<40> SysopName2;
  BoundedText<28> BbsName{"THIS BBS"};

  ::Settings Settings;
  ::RecentCallers RecentCallers;
  BoundedText<71> HeadingLine;
};
