// The folders form a stack: each includes only the folders below it, so every
// library can be built and tested without the run on top, and only the run
// sees the host. The shipped folders include nothing of the board makers or
// test support; their tests may use test support, but not the in-memory run
// below the run's folder, and may try their unit on the host's real files
// and terminal. A platform's own header is included only by code of that
// platform, by the same name rule the build reads, and a shared header
// holds no #if.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "layer_graph.h"

namespace {

namespace fs = std::filesystem;

// Every folder the build declares, from the graph CMake writes of its links
// (korvalen_write_layer_graph), and the test and fuzz folders, which are
// built on all of them.
std::set<std::string> allFolders() {
  std::set<std::string> folders = {"tests", "fuzz"};
  for (const auto& [folder, below] : kLayerGraph)
    folders.insert(folder);
  return folders;
}

// Test code by the one rule the build reads too: the name ends in _test or
// _bench, whatever platform it says it needs (foo_linux_test.cpp).
bool isTestCode(const fs::path& file) {
  const std::string stem = file.stem().string();
  return stem.ends_with("_test") || stem.ends_with("_bench");
}

// The project includes of a file: the "folder/name.h" of each #include "...".
std::vector<std::string> projectIncludes(const fs::path& file) {
  std::vector<std::string> includes;
  std::ifstream in(file);
  std::string line;
  const std::string directive = "#include \"";
  while (std::getline(in, line)) {
    if (line.rfind(directive, 0) != 0) continue;
    std::size_t end = line.find('"', directive.size());
    includes.push_back(line.substr(directive.size(), end - directive.size()));
  }
  return includes;
}

TEST(Layers, EachFolderIncludesOnlyTheFoldersBelowIt) {
  const fs::path root = KORVALEN_SOURCE_DIR;
  int filesRead = 0;
  for (const auto& [folder, allowed] : kLayerGraph) {
    const std::string own = fs::path(folder).filename().string();
    for (const auto& entry : fs::directory_iterator(root / folder)) {
      const fs::path& file = entry.path();
      if (file.extension() != ".h" && file.extension() != ".cpp") continue;
      ++filesRead;
      const bool test = isTestCode(file);
      for (const std::string& include : projectIncludes(file)) {
        const std::string to = include.substr(0, include.find('/'));
        const bool below = to == own || allowed.count(to) != 0;
        const bool testSupport =
            test && to == "testing" && (folder == "src/run" || include != "testing/run_fixture.h");
        const bool boardMaker = test && to == "tools";
        const bool realHost = test && to == "host";
        EXPECT_TRUE(below || testSupport || boardMaker || realHost)
            << file.lexically_relative(root).string() << " includes " << include;
      }
    }
  }
  EXPECT_GT(filesRead, 0) << "no sources under " << root;
}

// A stack has no loop: no folder is below a folder it is built on.
TEST(Layers, TheBuildsFoldersFormAStack) {
  for (const auto& [folder, below] : kLayerGraph) {
    const std::string own = fs::path(folder).filename().string();
    for (const auto& [other, itsBelow] : kLayerGraph) {
      const bool otherIsBelow = below.count(fs::path(other).filename().string()) != 0;
      EXPECT_FALSE(otherIsBelow && itsBelow.count(own) != 0)
          << folder << " and " << other << " are built on each other";
    }
  }
}

// The platform a file's name says it needs (foo-linux.cpp, foo-posix.h,
// foo_win32_test.cpp), by the rule cmake/korvalen_platform.cmake reads;
// empty for code every platform builds.
std::string platformOf(const fs::path& file) {
  const std::string stem = file.stem().string();
  for (std::string platform : {"linux", "posix", "win32"}) {
    if (stem.ends_with("-" + platform) || stem.ends_with("_" + platform + "_test")) return platform;
  }
  return "";
}

// A platform's header declares what only that platform has, so only code
// built for it may include it; Linux code may include what any POSIX system
// has as well. The fuzz targets build with libFuzzer on Linux alone.
TEST(Layers, PlatformHeadersAreIncludedOnlyByTheirPlatformsCode) {
  const fs::path root = KORVALEN_SOURCE_DIR;
  int platformIncludes = 0;
  for (const std::string& folder : allFolders()) {
    for (const auto& entry : fs::directory_iterator(root / folder)) {
      const fs::path& file = entry.path();
      if (file.extension() != ".h" && file.extension() != ".cpp") continue;
      std::string from = platformOf(file);
      if (from.empty() && folder == "fuzz") from = "linux";
      for (const std::string& include : projectIncludes(file)) {
        const std::string needs = platformOf(include);
        if (needs.empty()) continue;
        ++platformIncludes;
        EXPECT_TRUE(needs == from || (from == "linux" && needs == "posix"))
            << file.lexically_relative(root).string() << " includes " << include;
      }
    }
  }
  EXPECT_GT(platformIncludes, 0) << "no platform header is included under " << root;
}

// A shared header says the same on every platform: what one platform alone
// declares goes to that platform's header, not behind an #if. (Test support
// may still skip what a platform lacks, as file_size_limit.h does.)
TEST(Layers, SharedHeadersHoldNoConditions) {
  const fs::path root = KORVALEN_SOURCE_DIR;
  for (const auto& [folder, allowed] : kLayerGraph) {
    if (folder == "testing") continue;
    for (const auto& entry : fs::directory_iterator(root / folder)) {
      const fs::path& file = entry.path();
      if (file.extension() != ".h" || !platformOf(file).empty()) continue;
      std::ifstream in(file);
      std::string line;
      while (std::getline(in, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        EXPECT_FALSE(start != std::string::npos && line.compare(start, 3, "#if") == 0)
            << file.lexically_relative(root).string() << ": " << line;
      }
    }
  }
}

// A header only one platform can use is named for it, as its sources are,
// so the name rule sees it: a header whose only sources are one platform's
// (wide_text-win32.cpp and no shared source), or that includes a system
// header of one platform outside an #if (<unistd.h>, <windows.h>), is
// foo-linux.h, foo-posix.h or foo-win32.h.
TEST(Layers, OnePlatformHeadersSayTheirPlatform) {
  const fs::path root = KORVALEN_SOURCE_DIR;
  const std::vector<std::string> platformSystemHeaders = {
      "<unistd.h>", "<fcntl.h>",   "<termios.h>",  "<dirent.h>", "<pthread.h>",
      "<sys/",      "<windows.h>", "<winternl.h>", "<io.h>"};
  int headersRead = 0;
  for (const std::string& folder : allFolders()) {
    const fs::path directory = root / folder;
    if (!fs::is_directory(directory)) continue;
    for (const auto& entry : fs::directory_iterator(directory)) {
      const fs::path& file = entry.path();
      if (file.extension() != ".h" || !platformOf(file).empty()) continue;
      ++headersRead;
      const std::string name = file.lexically_relative(root).string();
      const std::string stem = file.stem().string();
      std::set<std::string> variants;
      for (std::string platform : {"linux", "posix", "win32"}) {
        if (fs::exists(directory / (stem + "-" + platform + ".cpp"))) variants.insert(platform);
      }
      const bool shared = fs::exists(directory / (stem + ".cpp")) || variants.empty() ||
                          (variants.count("win32") != 0 && variants.size() > 1);
      EXPECT_TRUE(shared) << name << " has the sources of one platform only";
      std::ifstream in(file);
      int conditions = 0;
      for (std::string line; std::getline(in, line);) {
        if (line.starts_with("#if")) ++conditions;
        if (line.starts_with("#endif")) --conditions;
        if (conditions != 0 || !line.starts_with("#include <")) continue;
        for (const std::string& system : platformSystemHeaders) {
          EXPECT_FALSE(line.compare(9, system.size(), system) == 0)
              << name << " includes one platform's " << line.substr(9);
        }
      }
    }
  }
  EXPECT_GT(headersRead, 0) << "no shared header under " << root;
}

// The build knows a test by its name's end alone (foo_linux_test.cpp): a
// source named otherwise (foo_test-posix.cpp) would go into a shipped
// library, or under tests/ be built by no one.
TEST(Layers, EveryTestSourceEndsInItsKind) {
  const fs::path root = KORVALEN_SOURCE_DIR;
  for (const std::string& folder : allFolders()) {
    if (!fs::is_directory(root / folder)) continue;
    for (const auto& entry : fs::directory_iterator(root / folder)) {
      if (entry.path().extension() != ".cpp") continue;
      const std::string stem = entry.path().stem().string();
      for (std::string_view kind : {"_test", "_fuzz", "_bench"}) {
        EXPECT_TRUE(stem.find(kind) == std::string::npos || stem.ends_with(kind))
            << entry.path().lexically_relative(root).string() << " does not end in " << kind;
      }
    }
  }
}

}  // namespace
