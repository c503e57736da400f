// The answers to the two questions the command line may ask (run/arguments.h):
// the usage, a screen's worth of what korvalen does, where it must be
// started, the files it reads and writes, the drive variables, --json, the
// exit codes and where the manual is; and the version, the name and version
// number on one line. Both are plain ASCII ending in a newline.
#pragma once

#include <string>

std::string usageText();
std::string versionText();
