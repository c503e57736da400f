/*
 * Builds the help and version texts as strings and returns them, printing nothing itself. The help
 * is fixed text around one generated part, the exit-code rows, which come from the shared table of
 * meanings and are wrapped here.
 */
#include "run/usage.h"

#include <string_view>

#include "run/build_info.h"
#include "util/exit_code.h"

namespace {

// One exit code's row, its meaning wrapped at its words under itself so
// that no row is wider than 80 columns.
void appendExitCode(std::string* text, int code, std::string_view meaning) {
  // Counts the indent too, which leaves 73 columns for the words of a meaning.
  constexpr std::size_t kWidth = 80;
  const std::string indent = "       ";
  std::string row = "  " + std::to_string(code) + "    ";
  // Makes the code's column as wide as the indent: a one-digit code already gives 7 characters,
  // and a two-digit one gives 8 and loses a trailing space.
  row.resize(indent.size(), ' ');
  bool first = true;
  while (!meaning.empty()) {
    std::size_t space = meaning.find(' ');
    std::string_view word = meaning.substr(0, space);
    meaning.remove_prefix(space == std::string_view::npos ? meaning.size() : space + 1);
    // The added 1 is the space before the word. On a row of 75 characters a four-letter word just
    // fits at 80, while a five-letter one would make 81 and starts a new row. A row without a word
    // yet takes whatever comes, so a word too long for any row stands alone, unsplit, instead of
    // looping.
    if (!first && row.size() + 1 + word.size() > kWidth) {
      *text += row + "\n";
      row = indent;
      first = true;
    }
    if (!first) row.push_back(' ');
    row.append(word);
    first = false;
  }
  *text += row + "\n";
}

}  // namespace

std::string usageText() {
  std::string text =
      "Usage: korvalen [--json FILE]\n"
      "       korvalen --help | --version\n"
      "\n"
      "Writes the last-callers bulletin screens of a Spitfire BBS: a plain code page\n"
      "437 screen (.BBS) and an ANSI colour screen (.CLR), showing the ten (or five)\n"
      "most recent callers.\n"
      "\n"
      "Start it in the BBS directory, the one holding SFNODE.DAT and KORVALEN.CFG.\n"
      "SFNODE.DAT names the system directory, where SFSYSTEM.DAT and SFUSERS.DAT are\n"
      "read, and the screen directory, where the two screens are written; KORVALEN.CFG\n"
      "names the screens. The BBS files are only read.\n"
      "\n"
#ifdef _WIN32
      "A drive X: in the BBS files stands for the folder in the environment variable\n"
      "KORVALEN_DRIVE_X, for instance KORVALEN_DRIVE_C=D:\\DOSBOX\\C; without one, X:\n"
      "is the Windows drive X: itself.\n"
#else
      "A drive X: in the BBS files stands for the host directory in the environment\n"
      "variable KORVALEN_DRIVE_X, for instance KORVALEN_DRIVE_C=/home/bbs/dosbox/c.\n"
#endif
      "\n"
      "--json FILE also writes the listed callers to FILE as JSON (UTF-8), after the\n"
      "screens: the board's name, the time of the run, the users scanned, and each\n"
      "caller's name, place, date, time and stored last-call numbers. FILE is a host\n"
      "path, relative to the directory korvalen is started in, replaced whole.\n"
      "--json never writes over a BBS file or a screen (exit code 8 if asked to).\n"
      "\n"
      "Any argument but --json FILE, --help, -h, /? and --version is ignored, so a\n"
      "batch file may pass its own.\n"
      "\n"
      "Exit codes:\n";
  // A code added to the table appears in the help without a change here.
  for (const ExitCodeMeaning& exit : kExitCodeMeanings)
    appendExitCode(&text, static_cast<int>(exit.code), exit.meaning);
  // Written by hand because N is any run-error number, not one fixed code with a row in the table.
  text +=
      "  N    a run error: a file operation failed after its file was opened; the\n"
      "       console shows \"Runtime error N at SSSS:OOOO.\" and N is a DOS-style\n"
      "       error number (100 short read, 101 failed write or disk full)\n"
      "\n"
#ifdef _WIN32
      "The manual: man korvalen on Linux; here, README.md beside korvalen.exe\n";
#else
      "The manual: man korvalen\n";
#endif
  return text;
}

std::string versionText() {
  return std::string("korvalen ") + kVersionText + "\n";
}
