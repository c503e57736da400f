// The plain bulletin screen, ScreenDir + AsciiScreenName + ".BBS": a framed
// code page 437 table of the recent callers, written whole to a replacement
// that takes the old screen's place only when complete.
#pragma once

#include "app/stop.h"

struct RunState;

Status writeAsciiScreen(RunState& run);
