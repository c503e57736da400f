// The README's table of run-error sites is the program's own: every site the
// program can report is listed with what failed there, and nothing else is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "run/stages.h"

namespace {

std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Documentation, ReadmeListsEveryRunErrorSite) {
  const std::string readme = readText(std::filesystem::path(KORVALEN_SOURCE_DIR) / "README.md");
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

}  // namespace
