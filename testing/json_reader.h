// Reads back, for the tests, what the program publishes as JSON: strictly,
// with nlohmann-json (Debian's nlohmann-json3-dev). The library takes
// exactly RFC 8259's grammar (one value, optional white space around it)
// and refuses strings that are not valid UTF-8 or hold raw control
// characters; on top of that an object that names a member twice is
// refused, since readers differ on which one they keep. So a document that
// passes here parses the same in any other reader. Members keep document
// order. None of this shares anything with the program's JSON writer.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads `document`; nullopt when it is not valid JSON or an object repeats
// a member's name, with the reason in `*error`. The library's exceptions
// stay in here.
std::optional<nlohmann::ordered_json> readJson(std::string_view document,
                                               std::string* error = nullptr);

// The names of an object's members, in document order.
std::vector<std::string> memberNames(const nlohmann::ordered_json& object);

// A number written as a whole number (no fraction, no exponent) that fits
// in 64 bits, or nullopt.
std::optional<std::int64_t> wholeNumber(const nlohmann::ordered_json& value);
