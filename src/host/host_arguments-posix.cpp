/*
 * Copies main's arguments unconverted, then points pointers_ into those copies.
 */
#include "host/host_arguments.h"

HostArguments::HostArguments(int argc, char** argv) : texts_(argv, argv + argc) {
  pointAtTexts();
}
