#include "host/drive_report.h"
#include "host/name_resolver-win32.h"
#include "host/process_drives-win32.h"

// Windows matches variable names without regard to case, so a name spelt in
// lower case is the variable itself and sets the drive: there is never one
// "spelt otherwise" to tell of. Nor do its shells (cmd, Task Scheduler)
// expand a leading '~', which names a folder like any other letter, so such
// a value is a relative one.
void reportDriveSetting(char letter, NameReport* report) {
  // A whole path starts at a drive's root: the start folder's, as the
  // board's folders are most likely on that drive (nameReport has set it).
  const std::string& start = report->startFolder;
  report->pathRoot = start.size() >= 3 && start[1] == ':' ? start.substr(0, 3) : "C:\\";
  std::optional<std::string> value = driveVariable(letter);
  if (!value.has_value()) {
    report->drive = NameReport::Drive::kUnset;
    return;
  }
  reportDriveValue(lookAtDriveValue(*value), report);
}
