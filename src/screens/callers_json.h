// The recent callers as a JSON document (RFC 8259), for what publishes them
// beyond the BBS: a web page, a chat channel, a status bot. One object: the
// board's name, the time of the run (ISO 8601, UTC, to the second), how many
// user records the scan read, and `callers`, one object per filled slot in
// table order (blank slots are left out):
//
//   {"name": ..., "from": ..., "date": "Dec. 22nd", "time": "11:59 pm",
//    "last_call": {"month": 12, "day": 22, "year": 24, "hour": 23, "minute": 59}}
//
// Texts are what the screens show: control bytes as '?', every other byte
// the UTF-8 form of its code page 437 glyph, the name and place cut to their
// columns but not padded, the date and time trimmed of their padding. The
// last-call numbers are the stored fields as they are (the year without a
// century), so a reader can make a calendar date of its own. The security
// level is not shown, as on the screens. The document is UTF-8, indented
// with two spaces, and ends with a newline.
#pragma once

#include <cstdint>
#include <string>

#include "config/settings.h"
#include "ranking/recent_callers.h"
#include "util/utc_time.h"

std::string buildCallersJson(const Settings& settings, const RecentCallers& callers,
                             std::uint64_t usersScanned, const UtcTime& runTime);
