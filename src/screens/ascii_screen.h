// The plain bulletin screen, ScreenDir + AsciiScreenName + ".BBS": a framed
// code page 437 table of the recent callers, 77 columns wide, every line
// ending CR LF. The host's control bytes come only from the settings: 0x03 on
// a line of its own first when StartCode is on, 0x02 before the top frame
// line, and 0x05 0x10 at the end of the last line when EndCodes is on.

#pragma once

#include <string>

#include "config/settings.h"
#include "ranking/recent_callers.h"

// The screen's bytes: the heading from the settings' BBS name, a row for each
// slot in use, its fields padded (row_fields.h).
std::string buildAsciiScreen(const Settings& settings, const RecentCallers& callers);
