// BoundedText is the program's one text type: a byte string of code page 437
// characters with a fixed capacity N (at most 255). Storing or appending past
// the capacity keeps the first N characters, as the BBS's own length-byte
// texts do, and nothing is ever allocated. Comparison is byte for byte.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

template <std::size_t N>
class BoundedText {
  static_assert(N >= 1 && N <= 255, "a BoundedText holds 1 to 255 characters");

 public:
  constexpr BoundedText() = default;
  constexpr BoundedText(std::string_view text) { assign(text); }  // NOLINT: texts convert freely

  constexpr void clear() { length_ = 0; }
  constexpr void assign(std::string_view text) {
    length_ = 0;
    append(text);
  }
  constexpr void append(std::string_view text) {
    std::size_t count = text.size() < N - length_ ? text.size() : N - length_;
    std::copy_n(text.data(), count, chars_.data() + length_);
    length_ = static_cast<std::uint8_t>(length_ + count);
  }
  constexpr void push_back(char c) {
    if (length_ < N) chars_[length_++] = c;
  }
  // Appends a number in decimal, without leading zeros.
  void appendNumber(long long value) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    append(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
  }
  // Keeps the first `length` characters (no change when already shorter).
  constexpr void truncate(std::size_t length) {
    if (length < length_) length_ = static_cast<std::uint8_t>(length);
  }
  // Cuts or pads with spaces to exactly `length` characters (at most N).
  constexpr void resize(std::size_t length) {
    truncate(length);
    while (length_ < length && length_ < N)
      chars_[length_++] = ' ';
  }

  constexpr std::size_t size() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }
  constexpr char operator[](std::size_t i) const { return chars_[i]; }
  constexpr char& operator[](std::size_t i) { return chars_[i]; }
  constexpr std::string_view view() const { return std::string_view(chars_.data(), length_); }
  operator std::string_view() const { return view(); }  // NOLINT: read as a plain string view
  std::span<const std::uint8_t> bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(chars_.data()), length_};
  }

  template <std::size_t M>
  constexpr bool operator==(const BoundedText<M>& other) const {
    return view() == other.view();
  }
  constexpr bool operator==(std::string_view other) const { return view() == other; }

 private:
  std::array<char, N> chars_{};
  std::uint8_t length_ = 0;
};
