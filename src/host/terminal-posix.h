// The POSIX displays for a code set given rather than the locale's
// (terminal.h), for the tests. Only POSIX code includes this.
#pragma once

#include <memory>

#include "console/glyph_table.h"
#include "host/terminal.h"

// How code page 437 goes out to a host whose code set is `codeSet`, as
// nl_langinfo(CODESET) names it; what iconv cannot convert to shows as '?'
// (everything past ASCII when iconv does not know the code set).
GlyphTable glyphTableFor(const char* codeSet);

// The display for `fd` on a host whose code set is `codeSet`, whatever the
// locale.
std::unique_ptr<Display> makeHostDisplay(int fd, const char* codeSet);
