// --json FILE takes FILE as a POSIX host path: names exact, '/' the only
// separator, ':' an ordinary character (on Windows "C:x" names a drive).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/bbs_fixture.h"

namespace {

namespace fs = std::filesystem;

const UserFields kDave = {"Dave Kowalski", "Wichita, KS", "12-22-24 23:59", 10};

// FILE is a host path from the directory the run starts in, whatever drive
// is current: a subdirectory's name is exact, and 'C:' is part of a name.
TEST(JsonProgramPath, IsAHostPathFromTheStartDirectory) {
  BbsFixture bbs;
  bbs.writeUsers({kDave});
  fs::create_directories(bbs.root() / "www");
  fs::create_directories(bbs.root() / "WWW");
  const std::vector<std::string> drive = {"KORVALEN_DRIVE_C=" + bbs.root().string()};
  ProgramResult result =
      runProgramWithArguments(korvalenBinary(), {"--json", "www/callers.json"}, bbs.root(), drive);
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(fs::exists(bbs.root() / "www" / "callers.json"));
  EXPECT_TRUE(fs::is_empty(bbs.root() / "WWW"));

  result =
      runProgramWithArguments(korvalenBinary(), {"--json", "C:callers.json"}, bbs.root(), drive);
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(fs::exists(bbs.root() / "C:callers.json"));
  EXPECT_FALSE(fs::exists(bbs.root() / "callers.json"));
}

}  // namespace
