/*
 * Writes text to standard output in the form its destination needs. writeText sends a console
 * UTF-16 directly; for a file or pipe, inCodePage first converts the text to the page
 * outputCodePage picks. Both paths add the CR themselves, so keepStandardOutputBytes must have run
 * first, or the C runtime would turn "\r\n" into "\r\r\n".
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "host/standard_output-win32.h"
#include "host/standard_output.h"
#include "host/wide_text-win32.h"

void keepStandardOutputBytes() {
  // Bytes already buffered go out under the mode they were written in.
  std::fflush(stdout);
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
}

unsigned outputCodePage() {
  UINT console = GetConsoleOutputCP();
  // Zero means no console is attached.
  return console != 0 ? console : GetOEMCP();
}

std::string inCodePage(std::string_view utf8, unsigned codePage) {
  std::wstring wide;
  widen(std::string(utf8), &wide);
  std::string out;
  for (wchar_t c : wide) {
    if (c == L'\n') {
      out += "\r\n";
      continue;
    }
    char bytes[8];
    BOOL lacked = FALSE;
    // UTF-8 takes no flags and reports no lack; every glyph is in it.
    bool utf8Page = codePage == CP_UTF8;
    // Without the no-best-fit flag, a lookalike could replace a missing character and leave
    // `lacked` false.
    int length = WideCharToMultiByte(codePage, utf8Page ? 0 : WC_NO_BEST_FIT_CHARS, &c, 1, bytes,
                                     sizeof bytes, nullptr, utf8Page ? nullptr : &lacked);
    bool shown = length > 0 && !lacked;
    for (int i = 0; shown && i < length; ++i) {
      auto byte = static_cast<unsigned char>(bytes[i]);
      // A tab converts to 0x09, fails this test and comes out as '?'.
      shown = byte >= 0x20 && byte != 0x7F;
    }
    out.append(shown ? std::string_view(bytes, static_cast<std::size_t>(length)) : "?");
  }
  return out;
}

bool writeText(std::FILE* stream, std::string_view utf8) {
  // A console takes the text as UTF-16, whatever its code page lacks, so a
  // folder named in any script can be copied from it.
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
    std::wstring wide;
    // WriteConsoleW bypasses the stream's buffer, so earlier text must leave first to keep its
    // order.
    if (std::fflush(stream) != 0 || !widen(std::string(utf8), &wide)) return false;
    std::wstring lines;
    for (wchar_t c : wide) {
      if (c == L'\n') lines.push_back(L'\r');
      lines.push_back(c);
    }
    DWORD written = 0;
    return WriteConsoleW(handle, lines.data(), static_cast<DWORD>(lines.size()), &written,
                         nullptr) &&
           written == lines.size();
  }
  std::string bytes = inCodePage(utf8, outputCodePage());
  return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() &&
         std::fflush(stream) == 0;
}
