/*
 * Parses JSON for the tests with a callback that keeps one set of member names per open object, so
 * a name repeated in a nested object is not confused with its parent's. Failures come back as
 * nullopt with a reason.
 */
#include "testing/json_reader.h"

#include <limits>
#include <set>

namespace {

using Json = nlohmann::ordered_json;

}  // namespace

std::optional<Json> readJson(std::string_view document, std::string* error) {
  // The parser reports each object's member names in turn: one seen twice
  // in the object still open is a repeat.
  std::vector<std::set<std::string>> openObjects;
  std::string repeated;
  auto noteMembers = [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) {
      openObjects.emplace_back();
    } else if (event == Json::parse_event_t::object_end) {
      openObjects.pop_back();
    } else if (event == Json::parse_event_t::key) {
      const std::string& name = parsed.get_ref<const std::string&>();
      if (!openObjects.back().insert(name).second && repeated.empty()) repeated = name;
    }
    // Returning false would drop the value from the result.
    return true;
  };
  try {
    Json value = Json::parse(document, noteMembers);
    if (repeated.empty()) return value;
    if (error != nullptr) *error = "the member name \"" + repeated + "\" is repeated";
  } catch (const Json::exception& failure) {
    if (error != nullptr) *error = failure.what();
  }
  return std::nullopt;
}

std::vector<std::string> memberNames(const Json& object) {
  std::vector<std::string> names;
  if (!object.is_object()) return names;
  for (const auto& member : object.items())
    names.push_back(member.key());
  return names;
}

std::optional<std::int64_t> wholeNumber(const Json& value) {
  // Tested first because is_number_integer is true for unsigned values too. 9223372036854775808 is
  // one past the int64 maximum and gives nullopt, where the cast would turn it negative.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(number);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}
