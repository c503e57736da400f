// The README's tables of exit codes and of run-error sites are the program's
// own: every site the program can report is listed with what failed there,
// every exit code it can end with is listed, in order, and nothing else is.
// README says more of each exit code than --help does, so only the codes are
// compared. The README's package names and the release notes' newest entry
// are this version, and every file the Markdown documents link to is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "layer_graph.h"
#include "run/build_info.h"
#include "run/stages.h"
#include "util/exit_code.h"

namespace {

std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::filesystem::path kSource = KORVALEN_SOURCE_DIR;

std::string readmeText() {
  return readText(kSource / "README.md");
}

// The version texts that stand between `before` and `after` in `text`
// ("korvalen_" 1.2.0 "_amd64").
std::vector<std::string> versionsBetween(const std::string& text, const std::string& before,
                                         const std::string& after) {
  std::vector<std::string> versions;
  for (std::size_t at = text.find(before); at != std::string::npos;
       at = text.find(before, at + 1)) {
    const std::size_t start = at + before.size();
    const std::size_t end = text.find_first_not_of("0123456789.", start);
    if (end != start && end != std::string::npos && text.compare(end, after.size(), after) == 0)
      versions.push_back(text.substr(start, end - start));
  }
  return versions;
}

// The first cell of every table row under `heading`, up to the next heading
// of any level: its column title and rule included.
std::vector<std::string> firstCells(const std::string& text, const std::string& heading) {
  std::vector<std::string> cells;
  std::istringstream lines(text);
  bool inSection = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("#")) {
      inSection = line == heading;
    } else if (inSection && line.starts_with("| ")) {
      cells.push_back(line.substr(2, line.find(" |", 2) - 2));
    }
  }
  return cells;
}

TEST(Documentation, ReadmeListsEveryExitCode) {
  std::vector<std::string> codes;
  std::vector<std::string> others;
  for (const std::string& cell : firstCells(readmeText(), "## Exit codes")) {
    const bool number = !cell.empty() && cell.find_first_not_of("0123456789") == std::string::npos;
    (number ? codes : others).push_back(cell);
  }
  std::vector<std::string> expected;
  for (const ExitCodeMeaning& exit : kExitCodeMeanings)
    expected.push_back(std::to_string(static_cast<int>(exit.code)));
  EXPECT_EQ(codes, expected);
  // Besides the codes: the column title, the rule and the run errors' row.
  EXPECT_EQ(others, (std::vector<std::string>{"code", "---", "any"}));
}

TEST(Documentation, ReadmeListsEveryRunErrorSite) {
  const std::string readme = readmeText();
  std::set<std::string> listed;
  std::istringstream lines(readme);
  for (std::string line; std::getline(lines, line);) {
    // A row "| 0006:0003 | what failed |".
    if (line.size() > 13 && line.compare(0, 2, "| ") == 0 && line[6] == ':' &&
        line.compare(11, 3, " | ") == 0) {
      listed.insert(line.substr(2, 9));
    }
  }
  std::set<std::string> sites;
  for (const ErrorSiteName& entry : kErrorSites) {
    std::string row = "| " + std::string(siteText(entry.site)) + " | " + entry.what + " |";
    EXPECT_NE(readme.find(row), std::string::npos) << "README lacks the row " << row;
    sites.insert(std::string(siteText(entry.site)));
  }
  EXPECT_EQ(listed, sites);
}

// What a sysop types to install (the .deb and the zip) names the version
// `make deb` and `make windows` build.
TEST(Documentation, ReadmeNamesThisVersionsPackages) {
  const std::string readme = readmeText();
  std::vector<std::string> versions = versionsBetween(readme, "korvalen_", "_amd64");
  for (const std::string& version : versionsBetween(readme, "korvalen-", "-win64"))
    versions.push_back(version);
  EXPECT_FALSE(versions.empty()) << "README names no package";
  for (const std::string& version : versions)
    EXPECT_EQ(version, kVersionText);
}

TEST(Documentation, NewsStartsWithThisVersion) {
  std::istringstream lines(readText(kSource / "NEWS.md"));
  std::string line;
  while (std::getline(lines, line) && !line.starts_with("## ")) {
  }
  EXPECT_EQ(line.substr(0, line.find(' ', 3)), std::string("## ") + kVersionText);
}

// The stack's table in CONTRIBUTING says what each folder may include; the
// build says it too, by what each folder links to (layer_graph.h, which
// CMake writes). "everything below" is every other folder under src/,
// "anything" every other folder, "nothing of the project" none.
TEST(Documentation, ContributingsStackIsTheBuildsLayerGraph) {
  std::map<std::string, std::set<std::string>> stated;
  std::istringstream lines(readText(kSource / "CONTRIBUTING.md"));
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("| `")) continue;
    const std::string folder = line.substr(3, line.find('`', 3) - 3);
    std::string cell = line.substr(line.rfind(" | ", line.size() - 3) + 3);
    cell = cell.substr(0, std::min(cell.find(" |"), cell.find(" (")));
    std::set<std::string>& below = stated[folder.substr(0, folder.size() - 1)];
    if (cell == "everything below" || cell == "anything") {
      for (const auto& [other, links] : kLayerGraph) {
        if (other + "/" != folder && (cell == "anything" || other.starts_with("src/")))
          below.insert(std::filesystem::path(other).filename().string());
      }
    } else if (cell != "nothing of the project") {
      std::istringstream names(cell);
      for (std::string name; std::getline(names, name, ',');)
        below.insert(name.substr(name.find_first_not_of(' ')));
    }
  }
  for (const auto& [folder, below] : kLayerGraph) {
    ASSERT_TRUE(stated.count(folder)) << "CONTRIBUTING's stack has no row for " << folder;
    EXPECT_EQ(stated[folder], below) << "CONTRIBUTING's row for " << folder;
  }
}

TEST(Documentation, LinkedFilesExist) {
  for (const char* document : {"README.md", "CONTRIBUTING.md", "NEWS.md", "docs/testing.md"}) {
    const std::filesystem::path path = kSource / document;
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    const std::string text = readText(path);
    for (std::size_t at = text.find("]("); at != std::string::npos; at = text.find("](", at + 1)) {
      const std::string target = text.substr(at + 2, text.find(')', at) - at - 2);
      if (target.find_first_of(":#") != std::string::npos) continue;  // a web address, an anchor
      EXPECT_TRUE(std::filesystem::exists(path.parent_path() / target))
          << document << " links to " << target << ", which is not there";
    }
  }
}

}  // namespace
