// What a host tells a sysop of where DOS names lead (NameReport,
// files/file_system.h). The rules every host keeps are here, in
// drive_report.cpp; how a host reads its environment and looks at what a
// drive's variable names opens its own file (drive_report-posix.cpp,
// drive_report-win32.cpp).
#pragma once

#include <string>

#include "files/file_system.h"

// What a drive variable's value names, looked at from the start folder.
enum class ValueLeadsTo { kFolder, kOtherEntry, kNothing };

// A drive variable's value as the host found it.
struct DriveValue {
  std::string value;
  ValueLeadsTo leadsTo = ValueLeadsTo::kNothing;
  bool whole = false;           // a whole path by the host's rules, the same from any folder
  bool unexpandedHome = false;  // it starts with a '~' that the host's shells would expand
};

// The report of a run started in `startFolder` (its host path; empty where
// the host cannot tell, and the report is then not known), which lies in a
// mapped drive's folder or not, with drive `letter` (0: none asked for) as
// reportDriveSetting finds it.
NameReport nameReport(std::string startFolder, bool startOnADrive, char letter);

// `report`'s drive and value for a variable set as `found` says.
void reportDriveValue(const DriveValue& found, NameReport* report);

// Each host's: fills `report`'s drive, variable, value and pathRoot for
// drive `letter` (upper case) from this process's environment, looking at
// what the value names from the current directory; opens nothing.
// `report`'s start folder is already set.
void reportDriveSetting(char letter, NameReport* report);
