/*
 * Gives tests their shared view of results: console rows, directory listings and terminal streams
 * reduced to plain strings that compare directly. Expected bytes come from files in the source
 * tree, which the same call can rewrite from the test's own output. The working directory and the
 * environment belong to the whole process, so helpers that change or read them affect everything
 * running in it.
 */
#include "testing/test.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "console/status_box.h"
#include "console/title_box.h"
#include "testing/program_runner.h"

std::string trimmedRow(const Console& console, int row, int column) {
  std::string text(console.rowText(row).substr(static_cast<std::size_t>(column - 1)));
  // On a row of spaces find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
  // goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<std::string> directoryNames(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no set order; sorting makes the lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

InDirectory::InDirectory(const std::filesystem::path& directory)
    : previous_(std::filesystem::current_path()) {
  // A relative path resolves against the old directory, which previous_ has already saved.
  std::filesystem::current_path(directory);
}

InDirectory::~InDirectory() {
  std::filesystem::current_path(previous_);
}

#ifndef _WIN32
std::filesystem::path nullDevice(const std::filesystem::path& directory) {
  std::filesystem::path own = directory / "null";
  // Where the node cannot be made, even as root, the shared device serves instead.
  if (::geteuid() == 0 && ::mknod(own.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) return own;
  return "/dev/null";
}
#endif

std::string cellBytes(std::string_view bytes) {
  std::string cells;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // For ESC "[1;34mA", end runs from 2 to the "m" at 6 and the loop goes on at 7, keeping only
    // "A". A sequence cut short before its letter stays whole, ESC included.
    std::size_t end = i + 2;
    if (bytes.substr(i, 2) == "\x1b[") {
      while (end < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[end])) ||
                                    bytes[end] == ';' || bytes[end] == '?'))
        ++end;
      if (end < bytes.size() && std::isalpha(static_cast<unsigned char>(bytes[end]))) {
        i = end;
        continue;
      }
    }
    cells.push_back(bytes[i]);
  }
  return cells;
}

void drawSampleRun(Console& console) {
  showTitle(console, "1.0.0", "Dec 22 2026");
  drawStatusBox(console);
  showStatus(console, "      Reading Configuration File      ");
  console.flush();
  showDone(console);
  console.setBackground(kBlack);
  console.moveTo(25, 14);
  console.setTextColour(kYellow);
  console.write("Reading Record #1 of 2");
  console.clearToEndOfLine();
  console.flush();
  console.setTextColour(kBlue);
  console.moveTo(1, 20);
}

void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

std::string keptFile(const std::filesystem::path& relative,
                     const std::function<std::string()>& made) {
  const std::filesystem::path path =
      std::filesystem::path(KORVALEN_SOURCE_DIR) / "tests" / "expected" / relative;
  // Being set is enough, even to an empty value. Only then does made run here; otherwise the
  // caller compares its own output with the bytes returned.
  if (std::getenv("KORVALEN_WRITE_EXPECTED") != nullptr) {
    std::string bytes = made();
    std::filesystem::create_directories(path.parent_path());
    writeFileBytes(path, bytes);
    return bytes;
  }
  if (!std::filesystem::exists(path))
    return "no kept file " + path.string() + ": write it with KORVALEN_WRITE_EXPECTED=1";
  return readFileBytes(path);
}
