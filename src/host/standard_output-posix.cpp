#include "host/standard_output.h"

// POSIX streams never translate line ends.
void keepStandardOutputBytes() {}
