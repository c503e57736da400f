// Code page 437: the byte values of the box and block characters the program
// draws, and the Unicode code point of every byte, for showing the console or
// a screen file on a host that speaks UTF-8.
#pragma once

#include <cstdint>
#include <string_view>

namespace cp437 {

inline constexpr char kBoxTopLeft = '\xDA';         // ┌
inline constexpr char kBoxTopRight = '\xBF';        // ┐
inline constexpr char kBoxBottomLeft = '\xC0';      // └
inline constexpr char kBoxBottomRight = '\xD9';     // ┘
inline constexpr char kBoxHorizontal = '\xC4';      // ─
inline constexpr char kBoxVertical = '\xB3';        // │
inline constexpr char kDoubleTopLeft = '\xD5';      // ╒
inline constexpr char kDoubleTopRight = '\xB8';     // ╕
inline constexpr char kDoubleBottomLeft = '\xD4';   // ╘
inline constexpr char kDoubleBottomRight = '\xBE';  // ╛
inline constexpr char kDoubleHorizontal = '\xCD';   // ═
inline constexpr char kTeeLeft = '\xB5';            // ╡
inline constexpr char kTeeRight = '\xC6';           // ╞
inline constexpr char kFullBlock = '\xDB';          // █
inline constexpr char kLowerHalf = '\xDC';          // ▄
inline constexpr char kUpperHalf = '\xDF';          // ▀
inline constexpr char kSquare = '\xFE';             // ■

// The Unicode code point a byte shows as on a PC screen (0x00 shows blank).
char32_t toUnicode(std::uint8_t byte);

// Whether a byte shows as an empty cell on a PC screen: 0x00, the space and
// 0xFF (the no-break space).
constexpr bool showsBlank(std::uint8_t byte) {
  return byte == 0x00 || byte == 0x20 || byte == 0xFF;
}

// Appends the UTF-8 form of a byte's glyph to `out` (1 to 3 bytes); returns
// the number of bytes written. `out` must have room for 3.
int appendUtf8(std::uint8_t byte, char* out);

}  // namespace cp437
