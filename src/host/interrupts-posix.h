// The file an interrupt removes, named as POSIX code holds it: relative to
// a directory handle (interrupts.h). Only POSIX code includes this.
#pragma once

#include "host/interrupts.h"

// The file to remove if the run is interrupted now: entry `name` of the
// directory handle `directory`, which must stay open until forgotten (one at
// a time; a name longer than the room kept for it is not remembered).
void setPendingFile(int directory, const char* name);
