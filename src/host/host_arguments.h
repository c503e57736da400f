// The program's command line as UTF-8 texts, argv[0] first, the way main's
// argv has them on POSIX. On Windows main's argv comes in the ANSI code
// page, which has no room for most names beyond it (a Greek or Cyrillic
// folder, often an accented letter), so there the line is read again as
// Windows keeps it, in UTF-16 (GetCommandLineW, split by the rules
// CommandLineToArgvW documents, host_arguments-win32.h), and handed on as
// UTF-8.
#pragma once

#include <string>
#include <vector>

class HostArguments {
 public:
  HostArguments(int argc, char** argv);

  // As main's argc and argv, valid while this object lives.
  int count() const { return static_cast<int>(pointers_.size()); }
  const char* const* values() const { return pointers_.data(); }

 private:
  // Once texts_ holds the arguments: pointers_ to each, as argv has them.
  void pointAtTexts() {
    for (const std::string& text : texts_)
      pointers_.push_back(text.c_str());
  }

  std::vector<std::string> texts_;
  std::vector<const char*> pointers_;
};
