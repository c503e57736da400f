// The README's tables of exit codes and of run-error sites are the program's
// own: every site the program can report is listed with what failed there,
// every exit code it can end with is listed, in order, and nothing else is.
// README says more of each exit code than --help does, so only the codes are
// compared. The README's package names and the release notes' newest entry
// are this version, and every file the Markdown documents link to is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run/build_info.h"
#include "run/causes.h"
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

// Each cell of `row`, a table row "| a | b |", without its spaces and the
// backticks around it.
std::vector<std::string> cellsOf(const std::string& row) {
  std::vector<std::string> cells;
  for (std::size_t at = 1; at < row.size();) {
    std::size_t end = row.find(" |", at);
    if (end == std::string::npos) break;
    std::string cell = row.substr(at, end - at);
    cell.erase(0, cell.find_first_not_of(' '));
    if (cell.size() >= 2 && cell.front() == '`' && cell.back() == '`')
      cell = cell.substr(1, cell.size() - 2);
    cells.push_back(cell);
    at = end + 2;
  }
  return cells;
}

// The troubleshooting table is the program's table of cause lines, row for
// row in its order: the message each stands under, its cause and its fix.
TEST(Documentation, ReadmeTroubleshootingTableIsTheCauseTable) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(readmeText());
  bool inSection = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("#")) {
      inSection = line == "## Troubleshooting";
    } else if (inSection && line.starts_with("| ") && !line.starts_with("| ---") &&
               !line.starts_with("| message about")) {
      rows.push_back(cellsOf(line));
    }
  }
  std::vector<std::vector<std::string>> expected;
  for (const CauseText& text : kCauseTexts)
    expected.push_back({text.message, text.cause, text.fix});
  EXPECT_EQ(rows, expected);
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
