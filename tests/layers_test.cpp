// The folders form a stack: each includes only the folders below it, so every
// library can be built and tested without the run on top, and only the run
// sees the host. The shipped folders include nothing of the board makers or
// test support; their tests may use test support, but not the in-memory run
// below the run's folder, and may try their unit on the host's real files
// and terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each folder and the project folders its files may include, besides its own.
const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"src/util", {}},
    {"src/console", {"util"}},
    {"src/files", {"util"}},
    {"src/bbsdata", {"util", "files"}},
    {"src/config", {"util"}},
    {"src/ranking", {"util"}},
    {"src/screens", {"util", "console", "config", "ranking"}},
    {"src/host", {"util", "console", "files"}},
    {"src/run", {"util", "console", "files", "bbsdata", "config", "ranking", "screens", "host"}},
    {"tools", {"util", "bbsdata"}},
};

bool isTestCode(const fs::path& file) {
  std::string stem = file.stem().string();
  // A test of one platform's variant: foo_test-posix.cpp, foo_test-win32.cpp.
  for (const char* platform : {"-posix", "-win32"}) {
    if (stem.ends_with(platform)) stem.resize(stem.size() - std::string_view(platform).size());
  }
  for (const char* suffix : {"_test", "_fuzz", "_bench"}) {
    std::string s = suffix;
    if (stem.size() > s.size() && stem.compare(stem.size() - s.size(), s.size(), s) == 0)
      return true;
  }
  return false;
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
  for (const auto& [folder, allowed] : kMayInclude) {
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

}  // namespace
