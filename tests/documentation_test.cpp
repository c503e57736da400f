// The README's tables of exit codes and of run-error sites are the program's
// own: every site the program can report is listed with what failed there,
// every exit code it can end with is listed, in order, and nothing else is.
// README says more of each exit code than --help does, so only the codes are
// compared. The README's package names and the release notes' newest entry
// are this version, every file the Markdown documents link to is there, and
// so is every project file a comment or a document names.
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

// A comment or a document that names a project file ("(see heading.h)",
// `src/run/stop.cpp`) names one that is there: the code is found by such
// pointers, so a stale one misleads. A name with a folder is looked for
// from the top, under src/ and beside the file naming it, a bare name
// anywhere in the project; names CMake writes count too. Names standing for
// any file (foo.h, name_test.cpp, *_fuzz.cpp, <name>_stage.cpp) and a few
// outside the project are not pointers.
TEST(Documentation, NamedProjectFilesExist) {
  namespace fs = std::filesystem;
  const std::set<std::string> kOutside = {"windows.h", "unsecvars.h"};
  std::set<std::string> names;
  std::vector<fs::path> files;
  for (auto entry = fs::recursive_directory_iterator(kSource);
       entry != fs::recursive_directory_iterator(); ++entry) {
    const fs::path relative = entry->path().lexically_relative(kSource);
    const std::string first = relative.begin()->string();
    if (first.starts_with("build") || first.starts_with(".git") ||
        relative == fs::path("tests/expected") || relative == fs::path("fuzz/corpus")) {
      entry.disable_recursion_pending();
      continue;
    }
    if (!entry->is_regular_file()) continue;
    names.insert(relative.filename().string());
    files.push_back(relative);
  }
  const fs::path generated = fs::path(KORVALEN_BUILD_DIR) / "generated";
  for (const auto& entry : fs::recursive_directory_iterator(generated))
    names.insert(entry.path().filename().string());

  const std::string nameChars =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./";
  int named = 0;
  for (const fs::path& file : files) {
    const std::string extension = file.extension().string();
    const std::string base = file.filename().string();
    const bool code = extension == ".h" || extension == ".cpp" || extension == ".c";
    const bool script = extension == ".cmake" || extension == ".sh" || extension == ".py" ||
                        base == "CMakeLists.txt" || base == "Makefile" || file == ".ci/run";
    if (!code && !script && extension != ".md") continue;
    std::istringstream lines(readText(kSource / file));
    int lineNumber = 0;
    for (std::string line; std::getline(lines, line);) {
      ++lineNumber;
      // The comment of a code or script line; a document is all prose.
      if (code) {
        const std::size_t at = line.find("//");
        line = at == std::string::npos ? "" : line.substr(at + 2);
      } else if (script) {
        const std::size_t at = line.find_first_not_of(" \t");
        const bool comment = at != std::string::npos && line[at] == '#' && line[at + 1] != '!';
        line = comment ? line.substr(at + 1) : "";
      }
      for (std::size_t end = 0;;) {
        const std::size_t start = line.find_first_of(nameChars, end);
        if (start == std::string::npos) break;
        end = line.find_first_not_of(nameChars, start);
        std::string name = line.substr(start, end == std::string::npos ? end : end - start);
        while (!name.empty() && name.back() == '.')
          name.pop_back();
        const std::string kind = fs::path(name).extension().string();
        const std::string leaf = fs::path(name).filename().string();
        const char before = start == 0 ? ' ' : line[start - 1];
        if ((kind != ".h" && kind != ".cpp" && kind != ".c" && kind != ".cmake" && kind != ".sh" &&
             kind != ".md") ||
            name.starts_with(".") || name.starts_with("/") || before == '*' || before == '>' ||
            before == '<' || before == '$' || leaf.starts_with("foo") || leaf.starts_with("name") ||
            kOutside.count(leaf) != 0) {
          if (end == std::string::npos) break;
          continue;
        }
        ++named;
        const bool found = name.find('/') == std::string::npos
                               ? names.count(leaf) != 0
                               : fs::exists(kSource / name) || fs::exists(kSource / "src" / name) ||
                                     fs::exists(kSource / file.parent_path() / name) ||
                                     fs::exists(generated / name);
        EXPECT_TRUE(found) << file.string() << ":" << lineNumber << " names " << name
                           << ", which is not there";
        if (end == std::string::npos) break;
      }
    }
  }
  EXPECT_GT(named, 0) << "no file names a project file under " << kSource;
}

}  // namespace
