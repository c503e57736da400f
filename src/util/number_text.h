// The number conversion every numeric text of the program goes through (the
// configuration's security level, the pieces of a last-call text): optional
// leading spaces, an optional sign, then decimal digits, or "$" and
// hexadecimal digits. Anything else, including an empty text or a trailing
// space, converts to 0. There is no failure to report.
#pragma once

#include <cstdint>
#include <string_view>

// Texts are short (at most a few characters); a value beyond 32 bits gives 0.
std::int32_t parseNumber(std::string_view text);
