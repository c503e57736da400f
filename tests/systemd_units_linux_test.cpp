// Linux only: the systemd units of the Linux install.
//
// The example systemd units in packaging/systemd pass systemd's own check,
// instantiated for an account the way a sysop enables them. The service
// names the program by the path an install fills in; the check needs that
// program to exist and the manual page to be found, so it runs on copies
// that start the binary under test, with the page in a manual directory of
// their own. (The installed units, on a board: readme_examples_test.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/program_runner.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = KORVALEN_SOURCE_DIR;
const char* const kUnits[] = {"korvalen@.service", "korvalen@.path", "korvalen@.timer"};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(SystemdUnitsTest, UnitsVerify) {
  const fs::path analyze = "/usr/bin/systemd-analyze";
  if (!fs::exists(analyze))
    GTEST_SKIP() << "systemd-analyze is not installed (Debian's systemd; scripts/install-deps.sh)";
  ScratchDirectory scratch;
  for (const char* unit : kUnits) {
    std::string text = readFileBytes(kSource / "packaging" / "systemd" / unit);
    writeFileBytes(scratch.path() / unit,
                   replaced(text, "\nExecStart=@KORVALEN_PROGRAM@\n",
                            "\nExecStart=" + std::string(korvalenBinary()) + "\n"));
  }
  ASSERT_NE(readFileBytes(scratch.path() / "korvalen@.service").find(korvalenBinary()),
            std::string::npos)
      << "the service no longer starts the program the install names";
  fs::create_directories(scratch.path() / "man" / "man1");
  fs::copy_file(kSource / "docs" / "korvalen.1", scratch.path() / "man" / "man1" / "korvalen.1");
  ProgramResult result = runProgramWithArguments(
      analyze, {"verify", "korvalen@bbs.service", "korvalen@bbs.path", "korvalen@bbs.timer"},
      scratch.path(), {"MANPATH=" + (scratch.path() / "man").string()});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(result.output, "");
}

}  // namespace
