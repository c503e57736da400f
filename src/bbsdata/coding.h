// The byte coding of the BBS's records: little-endian 16-bit integers
// and length-byte texts, read and written byte by byte at fixed offsets, so a
// record's layout never depends on this host's byte order or struct packing.
// Decoding never looks outside the given bytes: a text stops at the end of
// the span, and an integer's missing bytes count as 0, so a damaged record
// can give odd values but cannot lead the program astray.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "util/bounded_text.h"

// A length-byte text field: the length byte at `offset`, then room for
// `room` characters before the next field begins.
struct TextField {
  std::size_t offset;
  std::size_t room;
};

inline std::int16_t decodeInt16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  auto byteAt = [bytes](std::size_t i) -> unsigned { return i < bytes.size() ? bytes[i] : 0u; };
  return static_cast<std::int16_t>(
      static_cast<std::uint16_t>(byteAt(offset) | byteAt(offset + 1) << 8));
}

// The field's text where it lies in `bytes`: at most as many characters as
// its length byte says, the field has room for and the bytes hold. A length
// byte larger than the field is capped, never trusted.
inline std::string_view textIn(std::span<const std::uint8_t> bytes, TextField field) {
  if (field.offset >= bytes.size()) return {};
  std::size_t length = bytes[field.offset];
  if (length > field.room) length = field.room;
  std::size_t available = bytes.size() - field.offset - 1;
  if (length > available) length = available;
  return {reinterpret_cast<const char*>(bytes.data() + field.offset + 1), length};
}

// The field's text, cut to what `text` can hold.
template <std::size_t N>
void decodeText(std::span<const std::uint8_t> bytes, TextField field, BoundedText<N>* text) {
  text->assign(textIn(bytes, field));
}

inline void encodeInt16(std::span<std::uint8_t> bytes, std::size_t offset, std::int16_t value) {
  auto bits = static_cast<std::uint16_t>(value);
  bytes[offset] = static_cast<std::uint8_t>(bits & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
}

// Stores at most the field's room of `text`; the rest of the field is left as it is.
inline void encodeText(std::span<std::uint8_t> bytes, TextField field, std::string_view text) {
  std::size_t length = text.size() < field.room ? text.size() : field.room;
  bytes[field.offset] = static_cast<std::uint8_t>(length);
  for (std::size_t i = 0; i < length; ++i) {
    bytes[field.offset + 1 + i] = static_cast<std::uint8_t>(text[i]);
  }
}
