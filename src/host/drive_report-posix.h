// How this process's environment sets a drive's variable, told for a sysop
// (NameReport, files/file_system.h). Only POSIX code includes this.
#pragma once

#include "files/file_system.h"

// Fills `report`'s drive, variable and value for drive `letter` (upper
// case) from this process's environment, looking at what the value names
// from the current directory; opens nothing.
void reportDriveSetting(char letter, NameReport* report);
