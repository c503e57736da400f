/*
 * Looks up drive variables in this process's environment through std::getenv.
 */
#include <cstdlib>

#include "host/process_drives.h"

DriveLookup drivesFromProcessEnvironment() {
  return drivesFromEnvironment([](const char* variable) { return std::getenv(variable); });
}
