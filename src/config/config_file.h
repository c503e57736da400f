// The configuration stage: reads KORVALEN.CFG from the current directory
// into the Settings, forms both screen file names in the screen directory and
// proves both can be written, without changing an existing screen.
#pragma once

#include "app/stop.h"

struct RunState;

Status readConfiguration(RunState& run);
