#include "screens/callers_json.h"

#include <cstdio>
#include <string_view>

#include "ranking/call_values.h"
#include "text/cp437.h"
#include "text/inert_text.h"

namespace {

// A JSON string of a code page 437 text, made inert the way the screens
// make it: no byte below 0x20 is left to escape, only '"' and '\'.
template <std::size_t N>
void appendText(std::string& out, BoundedText<N> text) {
  makeInert(text);
  out.push_back('"');
  for (char c : text.view()) {
    if (c == '"' || c == '\\') out.push_back('\\');
    char glyph[3];
    int length = cp437::appendUtf8(static_cast<std::uint8_t>(c), glyph);
    out.append(glyph, static_cast<std::size_t>(length));
  }
  out.push_back('"');
}

// The screens pad the date and time to their columns; a reader wants neither
// the padding nor the space before a one-digit hour.
template <std::size_t N>
BoundedText<N> trimmed(const BoundedText<N>& text) {
  std::string_view view = text.view();
  while (!view.empty() && view.front() == ' ')
    view.remove_prefix(1);
  while (!view.empty() && view.back() == ' ')
    view.remove_suffix(1);
  return BoundedText<N>(view);
}

void appendNumber(std::string& out, long long value) {
  out.append(std::to_string(value));
}

// "2024-12-22T23:59:07Z"
void appendTime(std::string& out, const UtcTime& time) {
  char text[32];
  std::snprintf(text, sizeof text, "\"%04d-%02d-%02dT%02d:%02d:%02dZ\"", time.year, time.month,
                time.day, time.hour, time.minute, time.second);
  out.append(text);
}

void appendCaller(std::string& out, const CallerEntry& entry) {
  CallFields stored = callFields(entry.LastSeenText);
  out.append("    {\n      \"name\": ");
  appendText(out, entry.Name);
  out.append(",\n      \"from\": ");
  appendText(out, entry.From);
  out.append(",\n      \"date\": ");
  appendText(out, trimmed(entry.DateText));
  out.append(",\n      \"time\": ");
  appendText(out, trimmed(entry.TimeText));
  out.append(",\n      \"last_call\": {\"month\": ");
  appendNumber(out, stored.month);
  out.append(", \"day\": ");
  appendNumber(out, stored.day);
  out.append(", \"year\": ");
  appendNumber(out, stored.year);
  out.append(", \"hour\": ");
  appendNumber(out, stored.hour);
  out.append(", \"minute\": ");
  appendNumber(out, stored.minute);
  out.append("}\n    }");
}

}  // namespace

std::string buildCallersJson(const Settings& settings, const RecentCallers& callers,
                             std::uint64_t usersScanned, const UtcTime& runTime) {
  std::string out = "{\n  \"bbs_name\": ";
  appendText(out, settings.BbsName);
  out.append(",\n  \"run_time\": ");
  appendTime(out, runTime);
  out.append(",\n  \"users_scanned\": ");
  out.append(std::to_string(usersScanned));
  out.append(",\n  \"callers\": [");
  bool first = true;
  for (const CallerEntry& entry : callers.shown()) {
    // Only an entry with a stamp above 0 ever takes a slot; the rest are blank.
    if (entry.CallStamp <= 0) continue;
    out.append(first ? "\n" : ",\n");
    appendCaller(out, entry);
    first = false;
  }
  out.append(first ? "]\n}\n" : "\n  ]\n}\n");
  return out;
}
