// The user file scan: every record of SFUSERS.DAT once, in file order, with
// its progress lines; users the omit rules leave out are skipped and everyone
// else is offered to the recent-callers table.
#pragma once

#include "app/stop.h"

struct RunState;

Status scanUsers(RunState& run);
