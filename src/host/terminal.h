// The display the run draws on this host's terminal: a terminal the host can
// draw on gets the model's cells as the run changes them, anything else (a
// pipe, a file, cron) the plain final screen (PlainDisplay,
// console/terminal_display.h), each glyph in the host's code set. How each
// host tells them apart and draws opens its file: terminal-posix.cpp,
// terminal-win32.cpp.
#pragma once

#include <memory>

#include "console/console.h"
#include "console/terminal_display.h"

// The display for file descriptor `fd` (1, standard output) as the
// environment and the host say.
std::unique_ptr<Display> makeHostDisplay(int fd);
