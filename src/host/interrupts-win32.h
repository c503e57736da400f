// The file an interrupt removes, named as Windows code holds it: by its full
// path (interrupts.h). Only Windows code includes this.
#pragma once

#include "host/interrupts.h"

// The file to remove if the run is interrupted now, by its full path (one
// at a time; a path longer than the room kept for it is not remembered).
void setPendingFile(const wchar_t* path);
