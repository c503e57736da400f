// The title box drawn at the top of the console once the BBS files are found:
// a double-lined frame on rows 1 to 8, columns 20 to 59, with the program's
// name on its top border, its version and build date, and four credit lines.
#pragma once

#include <string_view>

#include "console/console.h"

void showTitle(Console& console, std::string_view version, std::string_view buildDate);
