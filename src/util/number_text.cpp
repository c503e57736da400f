/*
 * Turns a short text into a 32-bit number in one pass from left to right. Digits gather in 64
 * bits, so a value past the 32-bit range is noticed before it is narrowed.
 */
#include "util/number_text.h"

namespace {

int digitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  return value < base ? value : -1;
}

}  // namespace

std::int32_t parseNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ')
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return 0;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    int digit = digitValue(text[i], base);
    if (digit < 0) return 0;
    value = value * base + digit;
    // The limit is one above INT32_MAX because "-2147483648" builds up as 2147483648 before its
    // sign applies.
    if (value > INT32_MAX + std::int64_t{1}) return 0;
  }
  value = negative ? -value : value;
  if (value > INT32_MAX || value < INT32_MIN) return 0;
  return static_cast<std::int32_t>(value);
}
