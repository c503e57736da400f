// The small helpers tests of every kind share, written once: the bytes of a
// text, a console row as text, the names in a directory, a current directory
// for a test, the cell bytes of a terminal stream, and the invariant check of
// the fuzz targets, which run without a test framework.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Console;

// The bytes of `text`, for code that reads bytes: a record, a file, a parser.
inline std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Row `row` of the console from `column` on (both from 1), trailing spaces
// dropped: what a reader sees there.
std::string trimmedRow(const Console& console, int row, int column = 1);

// The names of the entries in `directory`, sorted, so a test can see that no
// file was left beside the ones it expects.
std::vector<std::string> directoryNames(const std::filesystem::path& directory);

// The test's current directory while it lives; set it before anything takes
// the directory a run starts in.
class InDirectory {
 public:
  explicit InDirectory(const std::filesystem::path& directory);
  ~InDirectory();
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

#ifndef _WIN32
// A character device for a link to lead to: as root, a null device of its
// own in `directory` that root alone may write, since a run as root refuses
// /dev/null (anyone may write it) before it looks at what it is; for anyone
// else, /dev/null.
std::filesystem::path nullDevice(const std::filesystem::path& directory);
#endif

// What a terminal was sent for its cells: `bytes` without its control
// sequences (ESC, '[', parameters, a letter); any other ESC stays, to be found.
std::string cellBytes(std::string_view bytes);

// A run's console as the displays' tests draw it: the title box, the status
// box with a finished stage and a progress line, the cursor left at (1,20)
// in blue.
void drawSampleRun(Console& console);

// A kept file under tests/expected/ (`relative`, "scan/Empty.BBS"): the bytes
// a change of output must not change unmeant. With KORVALEN_WRITE_EXPECTED
// set it is first written anew from `made` (then reviewed with git diff);
// a missing one reads as a text saying how to write it, which no output is.
std::string keptFile(const std::filesystem::path& relative,
                     const std::function<std::string()>& made);

// A fuzz target's invariant: when it does not hold, says which on stderr and
// aborts, so libFuzzer keeps the input that broke it.
void check(bool holds, const char* what);
