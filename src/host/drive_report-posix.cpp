/*
 * Sorts one drive's variable into a report: a set value is looked at with stat and handed to
 * reportDriveValue, while an unset or empty one starts a search for the name in another case.
 */
#include "host/drive_report.h"

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "host/process_drives.h"
#include "util/ascii_case.h"

extern char** environ;

void reportDriveSetting(char letter, NameReport* report) {
  using Drive = NameReport::Drive;
  report->pathRoot = "/";
  std::optional<std::string> value = drivesFromProcessEnvironment()(letter);
  if (!value.has_value()) {
    // A variable spelt in another case maps nothing, but the sysop meant it.
    std::string wanted = "KORVALEN_DRIVE_";
    wanted.push_back(letter);
    report->drive = Drive::kUnset;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
      std::string_view text(*entry);
      std::string_view name = text.substr(0, text.find('='));
      // The size test wants a value after the '=': 'korvalen_drive_c=' gives 16 < 17 - 1, so it is
      // passed over.
      if (name != wanted && sameIgnoringAsciiCase(name, wanted) && name.size() < text.size() - 1) {
        report->drive = Drive::kOtherCase;
        report->variable = name;
        report->value = text.substr(name.size() + 1);
        return;
      }
    }
    return;
  }
  DriveValue found{
      .value = *value, .whole = (*value)[0] == '/', .unexpandedHome = (*value)[0] == '~'};
  struct stat st;
  // stat follows links, so a link to a folder counts as one; on any failure leadsTo stays
  // kNothing.
  if (::stat(value->c_str(), &st) == 0) {
    found.leadsTo = S_ISDIR(st.st_mode) ? ValueLeadsTo::kFolder : ValueLeadsTo::kOtherEntry;
  }
  reportDriveValue(found, report);
}
