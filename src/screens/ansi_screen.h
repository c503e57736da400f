// The ANSI colour bulletin screen, ScreenDir + AnsiScreenName + ".CLR": a
// bold blue block frame and a white line box inside it, both drawn with
// cursor movements, a red heading, yellow column titles and one caller row
// per slot in a colour from RowColours. On an 80-column terminal it lands
// where the plain screen's lines do: frame at columns 3 and 77, inner box
// from column 4 to 76, heading from column 5, caller rows from column 6.
//
// It reuses the heading and padded rows the ASCII screen stage prepared, and
// is written whole to a replacement that takes the old screen's place only
// when complete (screen_file.h).
#pragma once

#include <string>
#include <string_view>

#include "app/stop.h"
#include "config/settings.h"
#include "ranking/recent_callers.h"
#include "screens/row_colours.h"

struct RunState;

// The screen's bytes for slots 1 to CallerCount, whose fields are padded; one
// colour is taken from `colours` per row.
std::string buildAnsiScreen(const Settings& settings, std::string_view headingLine,
                            const RecentCallers& callers, RowColours& colours);

Status writeAnsiScreen(RunState& run);
