/*
 * Builds the report in two steps: the start folder's fields first, then the drive's through
 * reportDriveSetting, which hands a set value back to reportDriveValue.
 */
#include "host/drive_report.h"

#include <utility>

NameReport nameReport(std::string startFolder, bool startOnADrive, char letter) {
  NameReport report;
  // Must come before the move below, which takes the text away.
  report.known = !startFolder.empty();
  report.startFolder = std::move(startFolder);
  report.startOnADrive = startOnADrive;
  if (letter != 0) reportDriveSetting(letter, &report);
  return report;
}

void reportDriveValue(const DriveValue& found, NameReport* report) {
  using Drive = NameReport::Drive;
  report->value = found.value;
  switch (found.leadsTo) {
    case ValueLeadsTo::kFolder:
      report->drive = Drive::kFolder;
      return;
    case ValueLeadsTo::kOtherEntry:
      report->drive = Drive::kNotFolder;
      return;
    // The tilde is tested first: '~/c' gives kTilde, '/c' kMissing and 'c' kRelative.
    case ValueLeadsTo::kNothing:
      // A value that opens nothing is told by what it most likely meant.
      report->drive = found.unexpandedHome ? Drive::kTilde
                      : found.whole        ? Drive::kMissing
                                           : Drive::kRelative;
      return;
  }
}
