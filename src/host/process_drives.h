// The drives this process's environment maps, for makeHostFileSystem
// (host_files.h).
#pragma once

#include "files/dos_name.h"

// drivesFromEnvironment (files/dos_name.h) for this process's environment.
// On Windows a variable is read as UTF-16 (GetEnvironmentVariableW), so a folder name
// outside the ANSI code page survives, and handed on as UTF-8; a drive
// without one is the Windows drive itself ("X:\"), so a sysop who runs the
// BBS on a real drive sets nothing.
DriveLookup drivesFromProcessEnvironment();
