// The ANSI colour bulletin screen, ScreenDir + AnsiScreenName + ".CLR",
// drawn with cursor movements and one random colour per caller row, written
// whole to a replacement that takes the old screen's place only when complete.
#pragma once

#include "app/stop.h"

struct RunState;

Status writeAnsiScreen(RunState& run);
