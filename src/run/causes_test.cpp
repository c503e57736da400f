#include "run/causes.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
