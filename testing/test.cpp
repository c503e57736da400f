#include "testing/test.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "console/console.h"

std::string trimmedRow(const Console& console, int row, int column) {
  std::string text(console.rowText(row).substr(static_cast<std::size_t>(column - 1)));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<std::string> directoryNames(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}
