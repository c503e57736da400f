// The host's clock, read as a UTC calendar time: what a run records as the
// moment it ran. Whole seconds; the host's time zone plays no part. It also
// seeds the program's random source.
#pragma once

#include <memory>

#include "util/random_source.h"
#include "util/utc_time.h"

// Now, in UTC.
UtcTime utcTimeNow();

// A generator seeded from the clock.
std::unique_ptr<RandomSource> makeClockRandom();
