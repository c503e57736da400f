// Linux only: the Linux install, make install and make uninstall.
//
// The install rules on this build, as `make install DESTDIR=...` and
// `make uninstall DESTDIR=...` run them: the files land in the usual places
// under the prefix, the installed program and manual page work, and the
// uninstall removes exactly what the install wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "run/build_info.h"
#include "testing/program_runner.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> filesUnder(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (!entry.is_directory()) files.insert(entry.path().lexically_relative(root).string());
  return files;
}

std::set<std::string> directoriesUnder(const fs::path& root) {
  std::set<std::string> directories;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_directory()) directories.insert(entry.path().lexically_relative(root).string());
  return directories;
}

// By the manifest `manifest` (without DESTDIR): the build's, or the copy
// make install keeps in the documentation directory.
ProgramResult uninstallFrom(const fs::path& destination,
                            const std::string& manifest = KORVALEN_BUILD_DIR
                            "/install_manifest.txt") {
  return runProgramWithArguments(KORVALEN_CMAKE,
                                 {"-DMANIFEST=" + manifest, "-DDOCDIR=share/doc/korvalen", "-P",
                                  KORVALEN_SOURCE_DIR "/packaging/uninstall.cmake"},
                                 destination, {"DESTDIR=" + destination.string()});
}

// make install's way (scripts/install.sh), which notes the directories the
// install makes: the uninstall takes those away again once empty and keeps
// the ones that were there before, under the default prefix and another.
struct MadeDirectoriesCase {
  const char* prefix;
  std::set<std::string> before;  // the directories there before the install
};

void checkMadeDirectoriesGo(const MadeDirectoriesCase& c) {
  SCOPED_TRACE(c.prefix);
  ScratchDirectory destination;
  for (const std::string& directory : c.before)
    fs::create_directories(destination.path() / directory);
  ProgramResult install = runProgramWithArguments(
      KORVALEN_SOURCE_DIR "/scripts/install.sh", {KORVALEN_BUILD_DIR, c.prefix}, destination.path(),
      {"DESTDIR=" + destination.path().string(), std::string("CMAKE=") + KORVALEN_CMAKE});
  ASSERT_EQ(install.exitCode, 0) << install.output;
  ASSERT_TRUE(fs::is_regular_file(destination.path() / (c.prefix + 1) / "bin" / "korvalen"));
  // As make uninstall does: by the lists the install kept, none of the build's.
  ProgramResult uninstall = uninstallFrom(
      destination.path(),
      (destination.path() / (c.prefix + 1) / "share/doc/korvalen/install_manifest.txt").string());
  ASSERT_EQ(uninstall.exitCode, 0) << uninstall.output;
  EXPECT_EQ(filesUnder(destination.path()), std::set<std::string>{});
  EXPECT_EQ(directoriesUnder(destination.path()), c.before);
}

TEST(InstallTest, InstallsTheUsualPlacesAndUninstallsExactlyThose) {
  ScratchDirectory destination;
  const std::string destdir = "DESTDIR=" + destination.path().string();
  fs::remove(KORVALEN_BUILD_DIR "/install_directories.txt");
  ProgramResult install = runProgramWithArguments(
      KORVALEN_CMAKE, {"--install", KORVALEN_BUILD_DIR, "--prefix", "/usr/local"},
      destination.path(), {destdir});
  ASSERT_EQ(install.exitCode, 0) << install.output;
  const std::set<std::string> expected = {
      "usr/local/bin/korvalen",
      "usr/local/bin/korvalen-example",
      "usr/local/share/man/man1/korvalen.1",
      "usr/local/share/man/man1/korvalen-example.1",
      "usr/local/share/doc/korvalen/README.md",
      "usr/local/share/doc/korvalen/NEWS.md",
      "usr/local/share/doc/korvalen/LICENSE",
      "usr/local/share/doc/korvalen/CONTRIBUTING.md",
      "usr/local/share/doc/korvalen/docs/bulletin.png",
      "usr/local/share/doc/korvalen/docs/testing.md",
      "usr/local/share/doc/korvalen/examples/korvalen@.service",
      "usr/local/share/doc/korvalen/examples/korvalen@.path",
      "usr/local/share/doc/korvalen/examples/korvalen@.timer",
  };
  EXPECT_EQ(filesUnder(destination.path()), expected);
  // Every file the installed README links to is installed beside it.
  const fs::path docs = destination.path() / "usr/local/share/doc/korvalen";
  const std::string readme = readFileBytes(docs / "README.md");
  for (std::size_t at = readme.find("]("); at != std::string::npos;
       at = readme.find("](", at + 1)) {
    const std::string target = readme.substr(at + 2, readme.find(')', at) - at - 2);
    if (target.find_first_of(":#") != std::string::npos) continue;  // a web address, an anchor
    EXPECT_TRUE(fs::exists(docs / target)) << "README links to " << target << ", not installed";
  }

  const fs::path usr = destination.path() / "usr" / "local";
  ProgramResult version = runProgramWithArguments((usr / "bin" / "korvalen").string(),
                                                  {"--version"}, destination.path());
  EXPECT_EQ(version.exitCode, 0) << version.output;
  EXPECT_EQ(version.output, std::string("korvalen ") + kVersionText + "\n");
  if (fs::exists("/usr/bin/man")) {
    ProgramResult page = runProgramWithArguments(
        "/usr/bin/man", {"-l", (usr / "share" / "man" / "man1" / "korvalen.1").string()},
        destination.path(), {"MANWIDTH=80"});
    EXPECT_EQ(page.exitCode, 0) << page.output;
    EXPECT_NE(page.output.find("EXIT STATUS"), std::string::npos) << page.output;
  }

  // A file of someone else's in a shared directory stays; without make
  // install's note of the directories it made, only the documentation
  // directory, korvalen's alone, goes with the files.
  writeFileBytes(usr / "bin" / "other", "another program\n");
  ProgramResult uninstall = uninstallFrom(destination.path());
  ASSERT_EQ(uninstall.exitCode, 0) << uninstall.output;
  EXPECT_EQ(filesUnder(destination.path()), std::set<std::string>{"usr/local/bin/other"});
  EXPECT_FALSE(fs::exists(usr / "share" / "doc" / "korvalen"));
  EXPECT_TRUE(fs::is_directory(usr / "share" / "man" / "man1"));

  // In the same test, as both install this build and write its manifest.
  for (const MadeDirectoriesCase& c : {
           MadeDirectoriesCase{"/usr/local", {"usr", "usr/local", "usr/local/bin"}},
           MadeDirectoriesCase{"/opt/korvalen", {"opt"}},
       })
    checkMadeDirectoriesGo(c);
}

}  // namespace
