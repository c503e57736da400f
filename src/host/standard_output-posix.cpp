#include "host/standard_output.h"

// POSIX streams never translate line ends.
void keepStandardOutputBytes() {}

bool writeText(std::FILE* stream, std::string_view utf8) {
  return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size() &&
         std::fflush(stream) == 0;
}
