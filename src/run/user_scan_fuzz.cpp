// Fuzzes a whole run on a user file from outside: the real stages, from the
// node file to the ANSI screen, on an in-memory BBS whose SFUSERS.DAT is the
// fuzzer's bytes. Callers fill the user records with their own text, so the
// run must hold up under any bytes: beside "no crash, no sanitizer report" it
// checks what a BBS relies on.
//
// - The run ends 0, or 100 when the file ends inside a record; the BBS files
//   keep their bytes and no temporary file is left.
// - After 100 both old screens are whole; after 0 every screen row has its
//   fixed width and no byte 0x00-0x1F or 0x7F from a record reaches a screen,
//   only the layout's own control bytes and escape sequences.
// - The table holds the most recent kept callers, in order.
// - The console log has no control byte but its line ends.
//
// Input: byte 0 picks the configuration (bit 0 Omit Sysop, 1 StartCode, 2
// ClearScreen, 3 EndCodes, 4 FiveCallers, 5 a plain 8-bit console instead of
// UTF-8), byte 1 is the omitted security level (signed), the rest is the
// user file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bbsdata/records.h"
#include "console/console.h"
#include "host/random_source.h"
#include "host/terminal.h"
#include "ranking/call_values.h"
#include "run/driver.h"
#include "run/run_state.h"
#include "testing/memory_file_system.h"
#include "testing/test_bbs.h"
#include "tools/record_writer.h"

namespace {

using namespace test_bbs;

constexpr std::size_t kRowContentWidth = 69;

void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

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

std::vector<std::string> lines(std::string_view bytes) {
  std::vector<std::string> result;
  while (true) {
    std::size_t end = bytes.find("\r\n");
    if (end == std::string_view::npos) break;
    result.emplace_back(bytes.substr(0, end));
    bytes.remove_prefix(end + 2);
  }
  check(bytes.empty(), "a screen ends with CR LF");
  return result;
}

// Lines of the frame, every one 77 columns between its two blocks.
void checkFramed(const std::string& line) {
  check(line.size() == 77, "a framed line is 77 columns wide");
  check(line.starts_with("  \xDB") && line.ends_with("\xDB"), "a framed line has both blocks");
  check(!hasControl(line), "no control byte inside the frame");
}

void checkAsciiScreen(std::string_view file, const Options& o) {
  std::vector<std::string> all = lines(file);
  std::size_t i = 0;
  if (o.startCode) {
    check(!all.empty() && all[0] == "\x03", "StartCode is 0x03 on a line of its own");
    ++i;
  }
  const std::size_t expected = i + 7 + static_cast<std::size_t>(o.callerCount());
  check(all.size() == expected, "the plain screen has its number of lines");
  check(all[i] == "\x02  " + std::string(75, '\xDC'), "the plain screen's top line");
  for (std::size_t k = i + 1; k + 1 < all.size(); ++k)
    checkFramed(all[k]);
  for (std::size_t k = i + 5; k + 2 < all.size(); ++k) {
    check(all[k].starts_with("  \xDB\xB3 ") && all[k].ends_with(" \xB3\xDB"),
          "a caller row sits inside the box");
  }
  std::string bottom = "  " + std::string(75, '\xDF') + (o.endCodes ? "\x05\x10" : "");
  check(all.back() == bottom, "the plain screen's bottom line");
}

// The colour screen's caller rows follow the column titles: ESC "[" b ";" c
// "m" ESC "[5C" and 69 columns of content each.
void checkAnsiScreen(std::string_view file, const Options& o) {
  constexpr std::string_view kTitles =
      "\x1B[33m\x1B[8CNAME\x1B[20CCALLING FROM\x1B[14CDATE\x1B[6CTIME\r\n";
  std::size_t titles = file.find(kTitles);
  check(titles != std::string_view::npos, "the colour screen has its column titles");
  for (char c : file.substr(0, titles)) {
    check(!isControl(static_cast<std::uint8_t>(c)) ||
              std::string_view("\x02\x03\x1B\r\n").find(c) != std::string_view::npos,
          "only the layout's control bytes before the rows");
  }
  std::string_view rest = file.substr(titles + kTitles.size());
  int previous = 0;
  for (int row = 0; row < o.callerCount(); ++row) {
    check(rest.size() > 11 && rest.starts_with("\x1B["), "a caller row starts with its colour");
    char b = rest[2];
    check((b == '0' || b == '1') && rest[3] == ';' && rest[4] == '3', "a row's colour numbers");
    int c = 30 + (rest[5] - '0');
    check(c >= 31 && c <= 37 && c != previous, "a row's foreground differs from the last");
    previous = c;
    check(rest.substr(6, 5) == "m\x1B[5C", "a row moves to its column");
    rest.remove_prefix(11);
    check(rest.size() >= kRowContentWidth + 2, "a row has its width");
    check(!hasControl(rest.substr(0, kRowContentWidth)), "no control byte in a row");
    check(rest.substr(kRowContentWidth, 2) == "\r\n", "a row is 69 columns wide");
    rest.remove_prefix(kRowContentWidth + 2);
  }
  std::string tail = std::string("\r\n\x1B[0m\r\n") + (o.endCodes ? "\x05\x10\r\n" : "");
  check(rest == tail, "the colour screen's last lines");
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

  MemoryFileSystem files;
  writeMemoryBbs(files, users, configText(o));
  const std::vector<std::string> names = files.fileNames();

  std::string log;
  PlainDisplay display(o.utf8, [&log](std::string_view bytes) {
    log.append(bytes);
    return true;
  });
  Console console(&display);
  std::unique_ptr<RandomSource> random = makeSeededRandom(size);
  RunState run(console, files, *random);
  const int exitCode = runKorvalen(run);

  const bool wholeRecords = users.size() % kUserRecordSize == 0;
  check(exitCode == (wholeRecords ? 0 : 100), "the run ends 0, or 100 on a partial record");
  check(files.fileNames() == names, "no file is added and no temporary is left");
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
    check(run.recentCallers.slots[i].CallStamp == stamps[i], "the table holds the most recent");
  checkAsciiScreen(files.text(kAsciiPath), o);
  checkAnsiScreen(files.text(kAnsiPath), o);
  return 0;
}
