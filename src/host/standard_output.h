// Standard output and error carry the program's bytes as it writes them,
// and its texts as the host shows text:
// - keepStandardOutputBytes: nothing is translated on the way (POSIX never
//   does; the Windows C runtime opens both in text mode and would make each
//   "\n" a "\r\n", so there they are switched to binary mode). Called once,
//   first thing in main.
// - writeText: a UTF-8 text with "\n" line ends (--help, --version, the
//   example maker's lines) as the host's text: as it is on POSIX, where the
//   locale's code set is UTF-8 or the text ASCII; on Windows with CR LF, to
//   a console as UTF-16 and elsewhere in the code page that cmd reads it
//   back in (standard_output-win32.h), as the plain final screen goes.
#pragma once

#include <cstdio>
#include <string_view>

void keepStandardOutputBytes();

// Writes and flushes `utf8` on `stream`; false when that failed.
bool writeText(std::FILE* stream, std::string_view utf8);
