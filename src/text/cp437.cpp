/*
 * Turns a code page 437 byte into its Unicode code point by table, and that into UTF-8. Control
 * bytes come out as glyphs, so a caller that wants a line break or an escape to act must not send
 * it through here.
 */
#include "text/cp437.h"

namespace cp437 {
namespace {

// Glyphs of 0x00-0x1F and 0x7F-0xFF; 0x20-0x7E are ASCII.
constexpr char32_t kLow[32] = {U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙',
                               U'♂', U'♀', U'♪', U'♫', U'☼', U'►', U'◄', U'↕', U'‼', U'¶', U'§',
                               U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼'};

// Indexed by byte - 0x7F, so 0x7F to 0xFF need 129 entries: 0xDB is entry 92, the full block.
constexpr char32_t kHigh[129] = {
    U'⌂', U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç',     U'ê', U'ë', U'è', U'ï', U'î', U'ì',
    U'Ä', U'Å', U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û',     U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£',
    U'¥', U'₧', U'ƒ', U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ',     U'ª', U'º', U'¿', U'⌐', U'¬', U'½',
    U'¼', U'¡', U'«', U'»', U'░', U'▒', U'▓', U'│', U'┤',     U'╡', U'╢', U'╖', U'╕', U'╣', U'║',
    U'╗', U'╝', U'╜', U'╛', U'┐', U'└', U'┴', U'┬', U'├',     U'─', U'┼', U'╞', U'╟', U'╚', U'╔',
    U'╩', U'╦', U'╠', U'═', U'╬', U'╧', U'╨', U'╤', U'╥',     U'╙', U'╘', U'╒', U'╓', U'╫', U'╪',
    U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀', U'α', U'ß',     U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ',
    U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩', U'≡',     U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷',
    U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0'};

}  // namespace

char32_t toUnicode(std::uint8_t byte) {
  if (byte < 0x20) return kLow[byte];
  if (byte < 0x7F) return byte;
  return kHigh[byte - 0x7F];
}

// Writes no terminating zero. Three bytes are enough because the tables hold no code point above
// 0xFFFF.
int appendUtf8(std::uint8_t byte, char* out) {
  char32_t c = toUnicode(byte);
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  // Byte 0x82 is U+00E9 and gives C3 A9.
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  // Byte 0xDB is U+2588 and gives E2 96 88: the top 4 bits, then 6 and 6.
  out[0] = static_cast<char>(0xE0 | (c >> 12));
  out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (c & 0x3F));
  return 3;
}

}  // namespace cp437
