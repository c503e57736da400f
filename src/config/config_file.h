// The configuration stage: draws the status box, reads KORVALEN.CFG from the
// current directory into the Settings and the heading's BBS name, forms both
// screen file names in the screen directory and proves both can be written.
//
// The proof changes no existing screen: each target is opened for writing
// without being emptied (created empty when absent), and a replacement must be creatable beside
// it, since the screen stages write a replacement and commit it over the
// target. So a run that stops later leaves the previous screens whole.
//
// Ends the run with exit code 2 when KORVALEN.CFG cannot be opened, 3 when
// the ASCII screen cannot be written, 4 when the ANSI screen cannot, and with
// a run error when reading the opened file fails.
#pragma once

#include "app/stop.h"

struct RunState;

Status readConfiguration(RunState& run);
