/*
 * Flushes pending output, then stops line-end translation on descriptors 1 and 2.
 */
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "host/standard_output.h"

void keepStandardOutputBytes() {
  std::fflush(stdout);
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
}
