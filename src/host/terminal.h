// The display the run draws on this host's terminal. A smart terminal
// (stdout is a tty and TERM is not "dumb") gets AnsiDisplay, anything else
// (a pipe, a file, cron) PlainDisplay (console/terminal_display.h), each
// glyph in the host's code set.
#pragma once

#include <memory>

#include "console/console.h"
#include "console/glyph_table.h"
#include "console/terminal_display.h"

// The display for file descriptor `fd` (1, standard output) as the
// environment and the host say, from terminal-posix.cpp or
// terminal-win32.cpp. On POSIX the locale gives the code set, and a
// terminal's size is read at the first draw and again after each SIGWINCH,
// whose handler only notes that one came. On Windows a console gets its
// window blanked and the model's cells written at its top left with the
// console API (each glyph as its UTF-16 character, the PC attribute byte as
// the console attribute), and anything else the plain final screen in
// UTF-8, as a UTF-8 host gets it.
std::unique_ptr<Display> makeHostDisplay(int fd);

#ifdef _WIN32
// The Windows display for the console screen buffer `console` (a HANDLE),
// in the model's colours or, when `colour` is false, all light grey on
// black; makeHostDisplay gives it standard output's buffer.
std::unique_ptr<Display> makeConsoleDisplay(void* console, bool colour);
#else
// How code page 437 goes out to a host whose code set is `codeSet`, as
// nl_langinfo(CODESET) names it; what iconv cannot convert to shows as '?'
// (everything past ASCII when iconv does not know the code set).
GlyphTable glyphTableFor(const char* codeSet);

// The display for `fd` on a host whose code set is `codeSet`, whatever the
// locale.
std::unique_ptr<Display> makeHostDisplay(int fd, const char* codeSet);
#endif
