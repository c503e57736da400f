#include "console/glyph_table.h"

#include <algorithm>
#include <cstring>

#include "text/cp437.h"

namespace {

// What an 8-bit terminal acts on rather than shows.
bool isControlByte(char c) {
  auto byte = static_cast<std::uint8_t>(c);
  return byte < 0x20 || (byte >= 0x7F && byte < 0xA0);
}

// The view points into `room`, so it is valid only while the caller's array lives.
std::string_view utf8Glyph(std::uint8_t byte, char (&room)[3]) {
  return std::string_view(room, static_cast<std::size_t>(cp437::appendUtf8(byte, room)));
}

}  // namespace

// The copy is unchecked: `glyph` must fit the kMaxBytes slot.
void GlyphTable::set(std::uint8_t byte, std::string_view glyph) {
  std::copy(glyph.begin(), glyph.end(), bytes_[byte].begin());
  lengths_[byte] = static_cast<std::uint8_t>(glyph.size());
}

GlyphTable GlyphTable::utf8() {
  // The glyphs of 0x00-0x1F and 0x7F are pictures, never the control code
  // points, so UTF-8 needs no check.
  GlyphTable table;
  for (int byte = 0; byte < 256; ++byte) {
    char room[3];
    table.set(static_cast<std::uint8_t>(byte), utf8Glyph(static_cast<std::uint8_t>(byte), room));
  }
  return table;
}

GlyphTable GlyphTable::encodedBy(const Encoder& encode) {
  GlyphTable table;
  for (int byte = 0; byte < 256; ++byte) {
    char room[3];
    std::string encoded = encode(utf8Glyph(static_cast<std::uint8_t>(byte), room));
    bool shown = !encoded.empty() && encoded.size() <= kMaxBytes &&
                 std::none_of(encoded.begin(), encoded.end(), isControlByte);
    table.set(static_cast<std::uint8_t>(byte), shown ? std::string_view(encoded) : "?");
  }
  return table;
}

GlyphTable GlyphTable::ascii() {
  return encodedBy([](std::string_view glyph) {
    // One UTF-8 byte means ASCII; é takes two, so 0x82 becomes '?'.
    return glyph.size() == 1 ? std::string(glyph) : std::string();
  });
}

void GlyphTable::appendText(std::string& out, std::string_view text) const {
  // Every entry's whole room is copied and the end moved by its length, so
  // a cell costs a fixed copy instead of a growing append.
  std::size_t end = out.size();
  out.resize(end + text.size() * kMaxBytes);
  for (char c : text) {
    auto byte = static_cast<std::uint8_t>(c);
    std::memcpy(out.data() + end, bytes_[byte].data(), kMaxBytes);
    end += lengths_[byte];
  }
  out.resize(end);
}
