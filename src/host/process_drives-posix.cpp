#include <cstdlib>

#include "host/dos_name.h"

DriveLookup drivesFromProcessEnvironment() {
  return drivesFromEnvironment([](const char* variable) { return std::getenv(variable); });
}
