// korvalen-diff-normalise MODE: what scripts/differential.sh compares, made
// the same for both builds where README documents a Windows difference:
//
//   clr FILE          the .CLR with each caller row's random colour masked
//   linux-console     stdin, the Linux build's plain final screen, with the
//                     glyphs of bytes 0x01-0x1F and 0x7F written `?`, as the
//                     Windows build's redirected output has them
//   windows-console   stdin, the Windows build's redirected output (code page
//                     437, CR LF) as UTF-8 with LF line ends
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "testing/screen_rows.h"
#include "text/cp437.h"

namespace {

std::string glyph(unsigned char byte) {
  char utf8[3];
  return std::string(utf8, static_cast<std::size_t>(cp437::appendUtf8(byte, utf8)));
}

std::string controlGlyphsAsQuestionMarks(std::string_view text) {
  std::vector<std::string> controls;
  for (int byte = 0x01; byte <= 0x7F; byte = byte == 0x1F ? 0x7F : byte + 1) {
    std::string shown = glyph(static_cast<unsigned char>(byte));
    if (shown.size() >= 2) controls.push_back(shown);  // a byte shown as itself (LF) stays
  }
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    bool control = false;
    for (const std::string& shown : controls) {
      if (text.substr(at, shown.size()) == shown) {
        out.push_back('?');
        at += shown.size();
        control = true;
        break;
      }
    }
    if (!control) out.push_back(text[at++]);
  }
  return out;
}

std::string fromWindowsConsole(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    if (byte < 0x80)
      out.push_back(static_cast<char>(byte));
    else
      out += glyph(byte);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc >= 2 ? argv[1] : "";
  std::ostringstream read;
  if (mode == "clr" && argc == 3) {
    std::ifstream in(argv[2], std::ios::binary);
    read << in.rdbuf();
    std::cout << screen_test::maskedAnsiScreen(read.str());
  } else if (mode == "linux-console" && argc == 2) {
    read << std::cin.rdbuf();
    std::cout << controlGlyphsAsQuestionMarks(read.str());
  } else if (mode == "windows-console" && argc == 2) {
    read << std::cin.rdbuf();
    std::cout << fromWindowsConsole(read.str());
  } else {
    std::fprintf(stderr,
                 "usage: korvalen-diff-normalise clr FILE | linux-console | windows-console\n");
    return 2;
  }
  return std::cout.good() ? 0 : 1;
}
