// A strict reader of JSON documents (RFC 8259) for tests of what the program
// publishes: it accepts exactly the grammar (one value, optional white space
// around it), checks that strings are valid UTF-8 without raw control
// characters, and decodes escapes, so a document that passes here parses in
// any other reader. It was written apart from the program's JSON writer and
// shares nothing with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct JsonMember;

struct JsonValue {
  enum class Kind { kNull, kBoolean, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  std::string number;  // as written
  std::string text;    // a string's value, UTF-8
  std::vector<JsonValue> items;
  std::vector<JsonMember> members;  // in document order

  // The member named `key`, or nullptr (for a value that is no object too).
  const JsonValue* member(std::string_view key) const;
  // The names of the members, in document order.
  std::vector<std::string> keys() const;
  // A number that is a whole number in 64 bits, or nullopt.
  std::optional<std::int64_t> integer() const;
};

struct JsonMember {
  std::string name;
  JsonValue value;
};

// Reads `document`; nullopt when it is not valid JSON, with the reason and
// its byte offset in `*error`.
std::optional<JsonValue> readJson(std::string_view document, std::string* error = nullptr);
