#include "run/causes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "files/error_number.h"
#include "testing/memory_file_system.h"

namespace {

// However long the values, every cause's line fits its width, and a value
// that had to be cut keeps its start and its end around "...".
TEST(CauseLineText, EveryLineFitsItsWidth) {
  CauseValues values;
  values.drive = 'C';
  values.variable = "KORVALEN_DRIVE_c";
  values.value = "/home/" + std::string(200, 'v') + "/dosbox/c";
  values.start = "/srv/" + std::string(200, 's') + "/SF";
  values.root = "D:\\";
  values.folder = "C:\\SF\\DATA\\";
  values.line = 2;
  values.error = 5;
  for (const CauseText& text : kCauseTexts) {
    const std::string line = causeLine(text.id, values);
    SCOPED_TRACE(line);
    EXPECT_LE(line.size(), kCauseLineWidth);
    EXPECT_EQ(line.find('{'), std::string::npos);
    EXPECT_EQ(line.back(), '.');
  }
  const std::string missing = causeLine(Cause::kDriveMissing, values);
  EXPECT_TRUE(missing.starts_with("KORVALEN_DRIVE_C=/home/v")) << missing;
  EXPECT_TRUE(missing.ends_with(".../dosbox/c is missing: set it to DOSBox's C: folder."))
      << missing;
}

TEST(CauseLineText, ShortValuesStandWhole) {
  CauseValues values;
  values.error = 5;
  EXPECT_EQ(causeLine(Cause::kOpenFailed, values), "Error 5: access denied.");
  values.drive = 'D';
  EXPECT_EQ(causeLine(Cause::kDriveUnset, values),
            "Drive D: is not mapped: set KORVALEN_DRIVE_D to the folder DOSBox mounts as D:.");
}

// A host that tells `report` of every drive.
class ReportingFileSystem : public MemoryFileSystem {
 public:
  explicit ReportingFileSystem(NameReport report) : report_(std::move(report)) {}
  NameReport reportOn(char /*letter*/) override { return report_; }

 private:
  NameReport report_;
};

// Which cause a host's report gives a name that was not found. A folder
// missing on the way (error 3) tells of the drives; a file missing in a
// folder that is there (error 2) tells nothing, as on Windows, where an unset
// drive is the Windows drive itself and a rooted name may lie on it.
TEST(CauseOfAbsentName, FollowsTheReport) {
  using Drive = NameReport::Drive;
  constexpr int kFile = error_number::kFileNotFound;
  constexpr int kPath = error_number::kPathNotFound;
  struct Case {
    const char* name;
    Drive drive;
    bool startOnADrive;
    int error;
    std::optional<Cause> cause;
  };
  const Case cases[] = {
      {"C:\\SF\\SFSYSTEM.DAT", Drive::kUnset, false, kPath, Cause::kDriveUnset},
      {"C:\\SF\\SFSYSTEM.DAT", Drive::kUnset, true, kFile, std::nullopt},
      {"C:\\SF\\SFSYSTEM.DAT", Drive::kRelative, false, kPath, Cause::kDriveRelative},
      {"C:\\SF\\SFSYSTEM.DAT", Drive::kFolder, false, kPath, Cause::kStartOffTheDrive},
      {"C:\\SF\\SFSYSTEM.DAT", Drive::kFolder, true, kPath, Cause::kFolderNotOnDrive},
      {"C:\\SF\\SFSYSTEM.DAT", Drive::kFolder, true, kFile, std::nullopt},
      {"C:\\SF\\SFSYSTEM.DAT", Drive::kUnknown, false, kPath, std::nullopt},
      {"\\SF\\SFSYSTEM.DAT", Drive::kUnknown, false, kPath, Cause::kNoCurrentDrive},
      {"\\SF\\SFSYSTEM.DAT", Drive::kUnknown, false, kFile, std::nullopt},
      {"\\SF\\SFSYSTEM.DAT", Drive::kUnknown, true, kPath, std::nullopt},
      {"SF\\SFSYSTEM.DAT", Drive::kUnset, false, kPath, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " error " + std::to_string(c.error));
    NameReport report;
    report.known = true;
    report.startFolder = "/srv/bbs";
    report.startOnADrive = c.startOnADrive;
    report.drive = c.drive;
    ReportingFileSystem files(report);
    CauseValues values;
    EXPECT_EQ(causeOfAbsentName(files, c.name, c.error, &values), c.cause);
  }
}

// The fix for a relative value names where the host's whole paths start.
TEST(CauseOfAbsentName, ARelativeValueIsToldWhereWholePathsStart) {
  NameReport report;
  report.known = true;
  report.drive = NameReport::Drive::kRelative;
  report.value = "dosbox\\c";
  report.pathRoot = "D:\\";
  ReportingFileSystem files(report);
  CauseValues values;
  std::optional<Cause> cause =
      causeOfAbsentName(files, "C:\\SF\\SFSYSTEM.DAT", error_number::kPathNotFound, &values);
  ASSERT_EQ(cause, Cause::kDriveRelative);
  EXPECT_EQ(causeLine(*cause, values),
            "KORVALEN_DRIVE_C=dosbox\\c is no folder here: give its whole path, from D:\\.");
}

}  // namespace
