// The ANSI colour bulletin screen, ScreenDir + AnsiScreenName + ".CLR": a
// bold blue block frame and a white line box inside it, both drawn with
// cursor movements, a red heading, yellow column titles and one caller row
// per slot in a colour from RowColours. On an 80-column terminal it lands
// where the plain screen's lines do: frame at columns 3 and 77, inner box
// from column 4 to 76, heading from column 5, caller rows from column 6.

#pragma once

#include <string>

#include "config/settings.h"
#include "ranking/recent_callers.h"
#include "screens/row_colours.h"

// The screen's bytes: the heading from the settings' BBS name, a row for each
// slot in use, its fields padded (row_fields.h), in one colour from `colours` each.
std::string buildAnsiScreen(const Settings& settings, const RecentCallers& callers,
                            RowColours& colours);
