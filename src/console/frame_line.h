// One line of a box frame on the console, as the title and status boxes are
// drawn: at (column, row) the left end, `count` copies of the fill byte and
// the right end, in the current colours, then an end line.
#pragma once

#include <string_view>

#include "console/console.h"

void drawFrameLine(Console& console, int column, int row, std::string_view left, char fill,
                   int count, std::string_view right);
