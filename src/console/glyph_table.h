// How each code page 437 byte goes out to a host terminal or log: the bytes
// of its glyph in the host's code set. The table is made once, at start,
// from each byte's glyph (cp437::toUnicode), so drawing a cell is a look-up.
// A glyph the code set lacks shows as '?', and so does one whose bytes the
// terminal would take as a control: no table ever holds a C0 byte, DEL or,
// outside UTF-8, a C1 byte (0x80-0x9F).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class GlyphTable {
 public:
  // The longest entry: a glyph of the basic plane in any code set.
  static constexpr int kMaxBytes = 4;

  // Gives a glyph's bytes in the host's code set from its UTF-8 form, or an
  // empty text when the code set has no such character.
  using Encoder = std::function<std::string(std::string_view utf8Glyph)>;

  // A UTF-8 host: every glyph as it is.
  static GlyphTable utf8();
  // A code set that is not UTF-8: each glyph through `encode`, then '?' for
  // an empty, overlong or control-bearing result.
  static GlyphTable encodedBy(const Encoder& encode);
  // A host that can show ASCII only.
  static GlyphTable ascii();

  std::string_view operator[](std::uint8_t byte) const {
    return std::string_view(bytes_[byte].data(), lengths_[byte]);
  }
  void append(std::string& out, std::uint8_t byte) const { out.append((*this)[byte]); }
  // Each byte of `text` as append() gives it.
  void appendText(std::string& out, std::string_view text) const;

 private:
  GlyphTable() = default;
  void set(std::uint8_t byte, std::string_view glyph);

  std::array<std::array<char, kMaxBytes>, 256> bytes_{};
  std::array<std::uint8_t, 256> lengths_{};
};
