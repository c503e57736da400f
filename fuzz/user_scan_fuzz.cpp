// Fuzzes a whole run on a user file from outside: the real stages, from the
// node file to the ANSI screen, on an in-memory BBS whose SFUSERS.DAT is the
// fuzzer's bytes, with --json asked for. Callers fill the user records with their own text, so the
// run must hold up under any bytes: beside "no crash, no sanitizer report" it
// checks what a BBS relies on.
//
// - The run ends 0, or 100 when the file ends inside a record; the BBS files
//   keep their bytes, no temporary file is left, and the JSON file is the
//   only file added, after 0 only.
// - After 100 both old screens are whole; after 0 every screen row has its
//   fixed width and no byte 0x00-0x1F or 0x7F from a record reaches a screen,
//   only the layout's own control bytes and escape sequences.
// - The table holds the most recent kept callers, in order.
// - The JSON file is valid JSON (UTF-8, no raw control character) with one
//   caller for each filled slot.
// - The console log has no control byte but its line ends.
//
// Input: byte 0 picks the configuration (bit 0 Omit Sysop, 1 StartCode, 2
// ClearScreen, 3 EndCodes, 4 FiveCallers, 5 a plain 8-bit console instead of
// UTF-8), byte 1 is the omitted security level (signed), the rest is the
// user file.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bbsdata/records.h"
#include "host/terminal-posix.h"
#include "ranking/call_values.h"
#include "run/driver.h"
#include "testing/expected_screens.h"
#include "testing/json_reader.h"
#include "testing/run_fixture.h"
#include "testing/screen_rows.h"
#include "testing/test.h"
#include "testing/test_bbs.h"
#include "tools/record_writer.h"

namespace {

using namespace test_bbs;
using screen_test::AnsiCallerRow;
using screen_test::ansiCallerRowsStart;
using screen_test::ansiScreenEnd;
using screen_test::asciiBottomLine;
using screen_test::isRowColour;
using screen_test::kAnsiColumnTitles;
using screen_test::kAsciiLinesBeforeCallers;
using screen_test::kAsciiTopLine;
using screen_test::kFramedLineWidth;
using screen_test::kRowContentWidth;
using screen_test::readAnsiCallerRow;
using screen_test::readAsciiCallerLine;
using screen_test::screenLines;

const std::string kJsonPath = "callers.json";

bool isControl(std::uint8_t byte) {
  return byte < 0x20 || byte == 0x7F;
}

bool hasControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return isControl(static_cast<std::uint8_t>(c)); });
}

struct Options {
  bool omitSysop, startCode, clearScreen, endCodes, fiveCallers, utf8;
  std::int8_t omitLevel;
  int callerCount() const { return fiveCallers ? 5 : 10; }
};

std::string configText(const Options& o) {
  auto flag = [](bool on) { return on ? "Y\r\n" : "N\r\n"; };
  std::string text = "BULLET1\r\nBULLET1\r\n";
  text += flag(o.omitSysop);
  text += std::to_string(o.omitLevel) + "\r\n";
  text += flag(o.startCode);
  text += flag(o.clearScreen);
  text += flag(o.endCodes);
  text += flag(o.fiveCallers);
  return text;
}

// Lines of the frame, every one as wide as the frame between its two blocks.
void checkFramed(const std::string& line) {
  check(line.size() == kFramedLineWidth, "a framed line is 77 columns wide");
  check(line.starts_with("  \xDB") && line.ends_with("\xDB"), "a framed line has both blocks");
  check(!hasControl(line), "no control byte inside the frame");
}

void checkAsciiScreen(std::string_view file, const Options& o) {
  std::string_view rest;
  std::vector<std::string> all = screenLines(file, &rest);
  check(rest.empty(), "a screen ends with CR LF");
  std::size_t i = 0;
  if (o.startCode) {
    check(!all.empty() && all[0] == "\x03", "StartCode is 0x03 on a line of its own");
    ++i;
  }
  const std::size_t callers = static_cast<std::size_t>(o.callerCount());
  check(all.size() == i + kAsciiLinesBeforeCallers + callers + 2,
        "the plain screen has its number of lines");
  check(all[i] == kAsciiTopLine, "the plain screen's top line");
  for (std::size_t k = i + 1; k + 1 < all.size(); ++k)
    checkFramed(all[k]);
  for (std::size_t k = i + kAsciiLinesBeforeCallers; k + 2 < all.size(); ++k) {
    std::string_view content;
    check(readAsciiCallerLine(all[k], &content), "a caller row sits inside the box");
  }
  check(all.back() == asciiBottomLine(o.endCodes), "the plain screen's bottom line");
}

// The colour screen's caller rows follow the column titles: ESC "[" b ";" c
// "m" ESC "[5C" and 69 columns of content each.
void checkAnsiScreen(std::string_view file, const Options& o) {
  const std::size_t start = ansiCallerRowsStart(file);
  check(start != std::string_view::npos, "the colour screen has its column titles");
  for (char c : file.substr(0, start - kAnsiColumnTitles.size())) {
    check(!isControl(static_cast<std::uint8_t>(c)) ||
              std::string_view("\x02\x03\x1B\r\n").find(c) != std::string_view::npos,
          "only the layout's control bytes before the rows");
  }
  std::size_t at = start;
  int previous = 0;
  for (int i = 0; i < o.callerCount(); ++i) {
    AnsiCallerRow row;
    check(readAnsiCallerRow(file, at, &row), "a caller row starts with its colour");
    check(row.colourLength == 7 && isRowColour(row), "a row's colour numbers");
    check(row.foreground != previous, "a row's foreground differs from the last");
    previous = row.foreground;
    check(!hasControl(row.content), "no control byte in a row");
    check(row.content.size() == kRowContentWidth, "a row is 69 columns wide");
    at = row.end;
  }
  check(file.substr(at) == ansiScreenEnd(o.endCodes), "the colour screen's last lines");
}

// The stamps the table should hold: the CallerCount highest positive stamps
// of the users the omit rules keep, most recent first, then blanks.
std::vector<std::int32_t> expectedStamps(std::span<const std::uint8_t> users, const Options& o) {
  std::vector<std::int32_t> stamps;
  UserRecord user;
  for (std::size_t at = 0; at + kUserRecordSize <= users.size(); at += kUserRecordSize) {
    decodeUserRecord(users.subspan(at, kUserRecordSize), &user);
    if (user.SecurityLevel == o.omitLevel) continue;
    if (o.omitSysop &&
        (user.StoredName == kSystem.SysopName || user.StoredName == kSystem.SysopName2))
      continue;
    std::int32_t stamp = makeCallValues(user.LastSeenText).CallStamp;
    if (stamp > 0) stamps.push_back(stamp);
  }
  std::sort(stamps.begin(), stamps.end(), std::greater<>());
  stamps.resize(static_cast<std::size_t>(o.callerCount()), 0);
  return stamps;
}

// Decodes UTF-8 and rejects code points a terminal takes as controls.
void checkConsoleLog(std::string_view log, bool utf8) {
  for (std::size_t i = 0; i < log.size();) {
    auto byte = static_cast<std::uint8_t>(log[i]);
    char32_t point = byte;
    std::size_t length = 1;
    if (utf8 && byte >= 0x80) {
      length = byte >= 0xE0 ? 3 : 2;
      check(byte >= 0xC2 && byte < 0xF0 && i + length <= log.size(), "the log is UTF-8");
      point = byte & (length == 3 ? 0x0F : 0x1F);
      for (std::size_t k = 1; k < length; ++k) {
        auto next = static_cast<std::uint8_t>(log[i + k]);
        check((next & 0xC0) == 0x80, "the log is UTF-8");
        point = point << 6 | (next & 0x3F);
      }
    }
    check(point == '\n' || (point >= 0x20 && (point < 0x7F || point > 0x9F)),
          "no control byte reaches the console log");
    i += length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const Options o{
      .omitSysop = (data[0] & 0x01) != 0,
      .startCode = (data[0] & 0x02) != 0,
      .clearScreen = (data[0] & 0x04) != 0,
      .endCodes = (data[0] & 0x08) != 0,
      .fiveCallers = (data[0] & 0x10) != 0,
      .utf8 = (data[0] & 0x20) == 0,
      .omitLevel = static_cast<std::int8_t>(data[1]),
  };
  std::span<const std::uint8_t> users(data + 2, size - 2);

  std::string log;
  static const GlyphTable latin1 = glyphTableFor("ISO-8859-1");
  PlainDisplay display(o.utf8 ? GlyphTable::utf8() : latin1, [&log](std::string_view bytes) {
    log.append(bytes);
    return true;
  });
  TestRun t(makeSeededRandom(size), &display);
  MemoryFileSystem& files = t.files;
  writeMemoryBbs(files, users, configText(o));
  std::vector<std::string> names = files.fileNames();
  t.run.jsonPath = kJsonPath;
  const int exitCode = runKorvalen(t.run);

  const bool wholeRecords = users.size() % kUserRecordSize == 0;
  check(exitCode == (wholeRecords ? 0 : 100), "the run ends 0, or 100 on a partial record");
  if (wholeRecords)
    names.insert(std::lower_bound(names.begin(), names.end(), kJsonPath), kJsonPath);
  check(files.fileNames() == names, "only the JSON file is added and no temporary is left");
  check(std::equal(users.begin(), users.end(), files.file(kUsersPath).begin(),
                   files.file(kUsersPath).end()),
        "the user file keeps its bytes");
  checkConsoleLog(log, o.utf8);
  if (!wholeRecords) {
    check(files.text(kAsciiPath) == kOldAscii && files.text(kAnsiPath) == kOldAnsi,
          "a failed run leaves the old screens whole");
    return 0;
  }
  std::vector<std::int32_t> stamps = expectedStamps(users, o);
  for (std::size_t i = 0; i < stamps.size(); ++i)
    check(t.run.scan.recentCallers.slots[i].CallStamp == stamps[i],
          "the table holds the most recent");
  checkAsciiScreen(files.text(kAsciiPath), o);
  checkAnsiScreen(files.text(kAnsiPath), o);
  std::optional<nlohmann::ordered_json> json = readJson(files.text(kJsonPath));
  check(json.has_value(), "the JSON file is JSON");
  const std::size_t filled = static_cast<std::size_t>(
      std::count_if(stamps.begin(), stamps.end(), [](std::int32_t s) { return s > 0; }));
  check(json->contains("callers") && json->at("callers").is_array() &&
            json->at("callers").size() == filled,
        "the JSON file lists each filled slot");
  return 0;
}
