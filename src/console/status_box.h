// The status box in the middle of the console (rows 9 to 11, columns 20 to
// 59): one line naming the current stage, and "DONE!" when a stage ends.
// Status texts carry their own spaces; each overwrites the last from column 21.
#pragma once

#include <string_view>

#include "console/console.h"

void drawStatusBox(Console& console);
void showStatus(Console& console, std::string_view text);
void showDone(Console& console);
