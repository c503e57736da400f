#include "host/host_arguments-win32.h"

#include <windows.h>

#include "host/host_arguments.h"
#include "host/wide_text-win32.h"

namespace {

bool isBlank(wchar_t c) {
  return c == L' ' || c == L'\t';
}

}  // namespace

std::vector<std::wstring> splitCommandLine(std::wstring_view line) {
  std::vector<std::wstring> words;
  std::size_t at = 0;
  if (line.empty()) return words;
  std::wstring name;
  if (line[0] == L'"') {
    std::size_t end = line.find(L'"', 1);
    name = line.substr(1, end == std::wstring_view::npos ? std::wstring_view::npos : end - 1);
    at = end == std::wstring_view::npos ? line.size() : end + 1;
  } else {
    while (at < line.size() && !isBlank(line[at]))
      name.push_back(line[at++]);
  }
  words.push_back(std::move(name));
  while (true) {
    while (at < line.size() && isBlank(line[at]))
      ++at;
    if (at == line.size()) return words;
    std::wstring word;
    bool quoted = false;
    while (at < line.size() && (quoted || !isBlank(line[at]))) {
      std::size_t backslashes = 0;
      while (at < line.size() && line[at] == L'\\') {
        ++backslashes;
        ++at;
      }
      if (at < line.size() && line[at] == L'"') {
        word.append(backslashes / 2, L'\\');
        if (backslashes % 2 == 1) {
          word.push_back(L'"');
        } else {
          quoted = !quoted;
        }
        ++at;
      } else {
        word.append(backslashes, L'\\');
        if (backslashes == 0) word.push_back(line[at++]);
      }
    }
    words.push_back(std::move(word));
  }
}

// main's argv comes in the ANSI code page; the line Windows keeps is
// UTF-16, so it is split here and handed on as UTF-8.
HostArguments::HostArguments(int argc, char** argv) {
  for (const std::wstring& word : splitCommandLine(GetCommandLineW()))
    texts_.push_back(narrow(word));
  // Windows gives every process a line; should it be empty, the C runtime's.
  if (texts_.empty()) texts_.assign(argv, argv + argc);
  pointAtTexts();
}
