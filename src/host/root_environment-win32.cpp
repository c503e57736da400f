#include "host/root_environment.h"

// Windows has no root: a run keeps the environment it was started with.
void dropEnvironmentRootMayNotTrust() {}
