// The user file scan: every record of SFUSERS.DAT once, in file order, with
// its progress lines; users the omit rules leave out are skipped and everyone
// else is offered to the recent-callers table. A users file that cannot be
// opened ends the run with exit code 1. Records are read in fixed blocks and
// decoded one at a time, so the file may be as large as the BBS makes it.
#pragma once

#include "app/stop.h"

struct RunState;

Status scanUsers(RunState& run);
