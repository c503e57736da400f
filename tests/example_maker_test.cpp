// korvalen-example, the real program: it writes the example board into a new
// directory, and nothing at all into one that holds any of its files already,
// since that may be a real board's drive whose user file must not be lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bbsdata/records.h"
#include "testing/program_runner.h"
#include "testing/test.h"
#include "tools/example_bbs.h"

namespace {

namespace fs = std::filesystem;

std::string exampleMaker() {
  fs::path korvalen = korvalenBinary();
  return (korvalen.parent_path() / ("korvalen-example" + korvalen.extension().string())).string();
}

TEST(ExampleMakerTest, WritesANewBoardAndNeverOverAnExistingOne) {
  ScratchDirectory scratch;
  const fs::path drive = scratch.path() / "c";
  ASSERT_EQ(runProgramWithArguments(exampleMaker(), {drive.string()}, scratch.path()).exitCode, 0);
  const fs::path bbs = drive / kExampleBbsDirectory;
  const fs::path users = bbs / "DATA" / kUsersFileName;
  ASSERT_TRUE(fs::exists(users));

  // The board's own user file, and the rest of the example gone, as on a
  // board that has its users but not the example's other files.
  writeFileBytes(users, "the board's own users");
  fs::remove_all(drive / kExampleScreenDirectory);
  fs::remove(bbs / kNodeFileName);
  const std::vector<std::string> before = directoryNames(bbs);
  ProgramResult again = runProgramWithArguments(exampleMaker(), {drive.string()}, scratch.path());
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.output.find("nothing was written"), std::string::npos) << again.output;
  EXPECT_EQ(readFileBytes(users), "the board's own users");
  EXPECT_EQ(directoryNames(bbs), before);
}

// A question is answered with the usage, and no folder is made for it.
TEST(ExampleMakerTest, HelpPrintsTheUsageAndWritesNothing) {
  for (const char* question : {"--help", "-h"}) {
    SCOPED_TRACE(question);
    ScratchDirectory scratch;
    ProgramResult result = runProgramWithArguments(exampleMaker(), {question}, scratch.path());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.output.starts_with("usage: korvalen-example DIR\n")) << result.output;
    EXPECT_EQ(directoryNames(scratch.path()), std::vector<std::string>{});
  }
}

}  // namespace
