#include "testing/json_reader.h"

#include <charconv>

namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool document(JsonValue* value) {
    skipSpace();
    if (!readValue(value, 0)) return false;
    skipSpace();
    return at_ == text_.size() || fail("text after the value");
  }

  std::string error() const { return error_ + " at byte " + std::to_string(at_); }

 private:
  bool fail(const char* why) {
    if (error_.empty()) error_ = why;
    return false;
  }
  bool atEnd() const { return at_ >= text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[at_]; }
  void skipSpace() {
    while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
      ++at_;
  }
  bool literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return fail("unknown literal");
    at_ += word.size();
    return true;
  }

  bool readValue(JsonValue* value, int depth) {
    if (depth > 64) return fail("nested too deep");
    switch (peek()) {
      case '{':
        value->kind = JsonValue::Kind::kObject;
        return readObject(value, depth);
      case '[':
        value->kind = JsonValue::Kind::kArray;
        return readArray(value, depth);
      case '"':
        value->kind = JsonValue::Kind::kString;
        return readString(&value->text);
      case 't':
        value->kind = JsonValue::Kind::kBoolean;
        value->boolean = true;
        return literal("true");
      case 'f':
        value->kind = JsonValue::Kind::kBoolean;
        return literal("false");
      case 'n':
        value->kind = JsonValue::Kind::kNull;
        return literal("null");
      default:
        value->kind = JsonValue::Kind::kNumber;
        return readNumber(&value->number);
    }
  }

  bool readObject(JsonValue* value, int depth) {
    ++at_;
    skipSpace();
    if (peek() == '}') {
      ++at_;
      return true;
    }
    while (true) {
      skipSpace();
      if (peek() != '"') return fail("a member name must be a string");
      std::string key;
      if (!readString(&key)) return false;
      skipSpace();
      if (peek() != ':') return fail("':' expected");
      ++at_;
      skipSpace();
      JsonValue member;
      if (!readValue(&member, depth + 1)) return false;
      value->members.push_back({std::move(key), std::move(member)});
      skipSpace();
      if (peek() == ',') {
        ++at_;
        continue;
      }
      if (peek() == '}') {
        ++at_;
        return true;
      }
      return fail("',' or '}' expected");
    }
  }

  bool readArray(JsonValue* value, int depth) {
    ++at_;
    skipSpace();
    if (peek() == ']') {
      ++at_;
      return true;
    }
    while (true) {
      skipSpace();
      JsonValue item;
      if (!readValue(&item, depth + 1)) return false;
      value->items.push_back(std::move(item));
      skipSpace();
      if (peek() == ',') {
        ++at_;
        continue;
      }
      if (peek() == ']') {
        ++at_;
        return true;
      }
      return fail("',' or ']' expected");
    }
  }

  bool digits() {
    std::size_t start = at_;
    while (!atEnd() && peek() >= '0' && peek() <= '9')
      ++at_;
    return at_ > start;
  }

  bool readNumber(std::string* number) {
    std::size_t start = at_;
    if (peek() == '-') ++at_;
    if (peek() == '0') {
      ++at_;
    } else if (!digits()) {
      return fail("a value expected");
    }
    if (peek() == '.') {
      ++at_;
      if (!digits()) return fail("digits expected after '.'");
    }
    if (peek() == 'e' || peek() == 'E') {
      ++at_;
      if (peek() == '+' || peek() == '-') ++at_;
      if (!digits()) return fail("digits expected in the exponent");
    }
    number->assign(text_.substr(start, at_ - start));
    return true;
  }

  bool hex4(std::uint32_t* value) {
    if (at_ + 4 > text_.size()) return fail("four hex digits expected");
    auto result = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, *value, 16);
    if (result.ptr != text_.data() + at_ + 4) return fail("four hex digits expected");
    at_ += 4;
    return true;
  }

  static void appendUtf8(std::string* out, std::uint32_t c) {
    if (c < 0x80) {
      out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out->push_back(static_cast<char>(0xC0 | (c >> 6)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out->push_back(static_cast<char>(0xE0 | (c >> 12)));
      out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xF0 | (c >> 18)));
      out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }

  bool escape(std::string* out) {
    char c = peek();
    ++at_;
    switch (c) {
      case '"':
      case '\\':
      case '/':
        out->push_back(c);
        return true;
      case 'b':
        out->push_back('\b');
        return true;
      case 'f':
        out->push_back('\f');
        return true;
      case 'n':
        out->push_back('\n');
        return true;
      case 'r':
        out->push_back('\r');
        return true;
      case 't':
        out->push_back('\t');
        return true;
      case 'u': {
        std::uint32_t code = 0;
        if (!hex4(&code)) return false;
        if (code >= 0xDC00 && code <= 0xDFFF) return fail("a lone low surrogate");
        if (code >= 0xD800 && code <= 0xDBFF) {
          std::uint32_t low = 0;
          if (text_.substr(at_, 2) != "\\u") return fail("a lone high surrogate");
          at_ += 2;
          if (!hex4(&low)) return false;
          if (low < 0xDC00 || low > 0xDFFF) return fail("a lone high surrogate");
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, code);
        return true;
      }
      default:
        return fail("an unknown escape");
    }
  }

  // One UTF-8 sequence, shortest form, no surrogates, at most U+10FFFF.
  bool utf8(std::string* out) {
    auto byte = [this](std::size_t i) {
      return at_ + i < text_.size() ? static_cast<std::uint8_t>(text_[at_ + i]) : 0;
    };
    std::uint8_t lead = byte(0);
    int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4) return fail("not UTF-8");
    std::uint32_t code = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
      if ((byte(static_cast<std::size_t>(i)) & 0xC0) != 0x80) return fail("not UTF-8");
      code = (code << 6) | (byte(static_cast<std::size_t>(i)) & 0x3F);
    }
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return fail("not UTF-8");
    out->append(text_.substr(at_, static_cast<std::size_t>(length)));
    at_ += static_cast<std::size_t>(length);
    return true;
  }

  bool readString(std::string* out) {
    ++at_;
    while (true) {
      if (atEnd()) return fail("an unended string");
      auto c = static_cast<std::uint8_t>(peek());
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c < 0x20) return fail("a control character in a string");
      if (c == '\\') {
        ++at_;
        if (!escape(out)) return false;
      } else if (c < 0x80) {
        out->push_back(static_cast<char>(c));
        ++at_;
      } else if (!utf8(out)) {
        return false;
      }
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string error_;
};

}  // namespace

const JsonValue* JsonValue::member(std::string_view key) const {
  for (const auto& [name, value] : members)
    if (name == key) return &value;
  return nullptr;
}

std::vector<std::string> JsonValue::keys() const {
  std::vector<std::string> names;
  for (const auto& [name, value] : members)
    names.push_back(name);
  return names;
}

std::optional<std::int64_t> JsonValue::integer() const {
  if (kind != Kind::kNumber) return std::nullopt;
  std::int64_t value = 0;
  auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec != std::errc() || result.ptr != number.data() + number.size()) return std::nullopt;
  return value;
}

std::optional<JsonValue> readJson(std::string_view document, std::string* error) {
  Reader reader(document);
  JsonValue value;
  if (reader.document(&value)) return value;
  if (error != nullptr) *error = reader.error();
  return std::nullopt;
}
