// The first stage of a run: SFNODE.DAT in the current directory names the
// BBS system and screen directories, and SFSYSTEM.DAT there gives the two
// sysop names. A missing file ends the run with its message (exit 5 or 6).
#pragma once

#include "app/stop.h"

struct RunState;

Status readNodeAndSystemFiles(RunState& run);
