// The Windows console display on a screen buffer of the caller's
// (terminal.h). Only Windows code includes this.
#pragma once

#include <memory>

#include "host/terminal.h"

// The Windows display for the console screen buffer `console` (a HANDLE),
// in the model's colours or, when `colour` is false, all light grey on
// black; makeHostDisplay gives it standard output's buffer.
std::unique_ptr<Display> makeConsoleDisplay(void* console, bool colour);
