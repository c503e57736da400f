// The plain bulletin screen, ScreenDir + AsciiScreenName + ".BBS": a framed
// code page 437 table of the recent callers, 77 columns wide, every line
// ending CR LF. The host's control bytes come only from the settings: 0x03 on
// a line of its own first when StartCode is on, 0x02 before the top frame
// line, and 0x05 0x10 at the end of the last line when EndCodes is on.
//
// The stage also prepares what both screens share (heading.h), so it runs
// before the ANSI screen. The file is written whole to a replacement that
// takes the old screen's place only when complete (screen_file.h).
#pragma once

#include <string>
#include <string_view>

#include "app/stop.h"
#include "config/settings.h"
#include "ranking/recent_callers.h"

struct RunState;

// The screen's bytes for slots 1 to CallerCount, whose fields are padded.
std::string buildAsciiScreen(const Settings& settings, std::string_view headingLine,
                             const RecentCallers& callers);

Status writeAsciiScreen(RunState& run);
