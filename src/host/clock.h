// The host's clock, read as a UTC calendar time: what a run records as the
// moment it ran. Whole seconds; the host's time zone plays no part.
#pragma once

#include "util/utc_time.h"

// Now, in UTC.
UtcTime utcTimeNow();
