// Fuzzes the reading of KORVALEN.CFG, a text file a sysop edits with any
// editor and a damaged disk may fill with anything. Beside "no crash, no
// sanitizer report" it checks:
//
// - The file fed in pieces of any size gives what a one-shot parse gives, and
//   once feed() says it needs no more, nothing fed later changes the result.
// - The one-shot parse agrees with a plain line-by-line reading of the same
//   bytes (CR LF, LF or CR end a line, Ctrl-Z ends the file).
// - The configuration stage, reading the file from a file system, ends with
//   the same settings, and neither screen name can reach beyond its own
//   file: on this host it resolves to a path that ends in ".BBS" or ".CLR".
//
// Input: the file's bytes.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_parser.h"
#include "config/dos_base_name.h"
#include "config/settings.h"
#include "files/dos_name.h"
#include "run/stages.h"
#include "testing/run_fixture.h"
#include "testing/test.h"
#include "util/number_text.h"

namespace {

bool sameResult(const ConfigParser& a, const ConfigParser& b) {
  const Settings& x = a.settings();
  const Settings& y = b.settings();
  return x.AsciiScreenName == y.AsciiScreenName && x.AnsiScreenName == y.AnsiScreenName &&
         x.OmitSysop == y.OmitSysop && x.OmitLevel == y.OmitLevel && x.StartCode == y.StartCode &&
         x.ClearScreen == y.ClearScreen && x.EndCodes == y.EndCodes &&
         x.FiveCallers == y.FiveCallers && x.BbsName == y.BbsName;
}

// The file's lines as an editor shows them, up to a Ctrl-Z; a last line
// without its line end counts. `ended` is whether the bytes hold a Ctrl-Z
// or a ninth line end, after which nothing more is read.
std::vector<std::string_view> referenceLines(std::string_view text, bool* ended) {
  // A byte-order mark before the first line (Notepad's UTF-8) is no text.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::size_t ctrlZ = text.find('\x1A');
  *ended = ctrlZ != std::string_view::npos;
  text = text.substr(0, ctrlZ);
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (lines.size() >= 9) *ended = true;
  lines.push_back(text.substr(start));
  return lines;
}

void checkAgainstReference(std::string_view text, const ConfigParser& parsed) {
  bool ended = false;
  std::vector<std::string_view> lines = referenceLines(text, &ended);
  lines.resize(std::max<std::size_t>(lines.size(), 9));
  auto flag = [&lines](int line) {
    std::string_view l = lines[static_cast<std::size_t>(line - 1)];
    return !l.empty() && (l[0] == 'Y' || l[0] == 'y');
  };
  const Settings& s = parsed.settings();
  auto screenName = [](std::string_view line) {
    std::string_view name = line.substr(0, 8);
    while (!name.empty() && name.back() == ' ')
      name.remove_suffix(1);
    return name;
  };
  check(s.AsciiScreenName == screenName(lines[0]), "line 1 is the ASCII screen name");
  check(s.AnsiScreenName == screenName(lines[1]), "line 2 is the ANSI screen name");
  check(s.OmitSysop == flag(3), "line 3 is Omit Sysop");
  check(s.OmitLevel == static_cast<std::int16_t>(parseNumber(lines[3].substr(0, 3))),
        "line 4 is the omitted level");
  check(s.OmitLevel >= -99 && s.OmitLevel <= 999, "three characters give -99 to 999");
  check(s.StartCode == flag(5) && s.ClearScreen == flag(6) && s.EndCodes == flag(7) &&
            s.FiveCallers == flag(8),
        "lines 5 to 8 are the flags");
  check(s.BbsName == (lines[8].empty() ? std::string_view("THIS BBS") : lines[8].substr(0, 28)),
        "line 9 is the BBS name, THIS BBS when empty");
  ConfigParser fresh;
  bool wantsMore = fresh.feed(bytesOf(text));
  check(wantsMore == !ended, "feed() asks for more until a ninth line or a Ctrl-Z");
}

// Feeds the bytes in pieces of the sizes `nextSize` gives, then the bytes of
// a later, different configuration, which must change nothing once feed()
// has said it needs no more.
template <typename NextSize>
ConfigParser feedInPieces(std::span<const std::uint8_t> bytes, NextSize nextSize) {
  static constexpr std::uint8_t kLater[] = "LATER\r\nLATER\r\nY\r\n99\r\nY\r\nY\r\nY\r\nY\r\nX\r\n";
  ConfigParser parser;
  bool wantsMore = true;
  while (!bytes.empty()) {
    std::size_t n = std::min(bytes.size(), nextSize());
    bool more = parser.feed(bytes.first(n));
    check(wantsMore || !more, "once done, feed() stays done");
    wantsMore = more;
    bytes = bytes.subspan(n);
  }
  if (!wantsMore) {
    ConfigParser before = parser;
    check(!parser.feed(kLater), "once done, feed() stays done");
    check(sameResult(parser, before), "bytes after the end change nothing");
  }
  parser.finish();
  return parser;
}

// The configuration stage on an in-memory disk with these bytes as the file.
void checkStage(std::span<const std::uint8_t> bytes, const ConfigParser& parsed) {
  TestRun t;
  t.files.addDirectory("SCREENS");
  t.files.setFile(kConfigFileName, bytes);
  t.run.board.ScreenDir.assign("SCREENS\\");
  Status status = readConfiguration(t.run, t.run.board, &t.run.config);
  check(!status.ended() || status.exitCode() == 3 || status.exitCode() == 4,
        "the stage goes on or refuses a screen name");
  const Settings& s = t.run.config.settings;
  check(s.AsciiScreenName == parsed.settings().AsciiScreenName &&
            s.OmitLevel == parsed.settings().OmitLevel &&
            s.FiveCallers == parsed.settings().FiveCallers,
        "the stage reads what the parser reads");
  for (const std::string& name : t.files.fileNames()) {
    check(name == kConfigFileName || name == std::string(t.run.config.AsciiScreenPath) ||
              name == std::string(t.run.config.AnsiScreenPath),
          "nothing but the two screens is created");
    check(name == kConfigFileName ||
              (name.size() >= 12 &&
               isDosBaseName(std::string_view(name).substr(8, name.size() - 12))),
          "a screen is created only under a name DOS takes");
  }

  for (auto [path, extension] :
       {std::pair<std::string_view, std::string_view>{t.run.config.AsciiScreenPath, ".BBS"},
        {t.run.config.AnsiScreenPath, ".CLR"}}) {
    DosName screenName;
    if (parseDosName(path, &screenName) != 0) continue;
    check(!screenName.components.empty() && screenName.components.back().ends_with(extension),
          "a screen name stays a screen file");
    for (std::string_view component : screenName.components) {
      check(component.find('\0') == std::string_view::npos, "a host name holds no NUL");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const ConfigParser whole = parseConfig(bytes);
  checkAgainstReference(text, whole);

  for (std::size_t piece : {1, 2, 3, 7, 512}) {
    check(sameResult(feedInPieces(bytes, [piece] { return piece; }), whole),
          "pieces of one size give the one-shot result");
  }
  // Uneven pieces, from a generator seeded by the bytes themselves.
  std::uint32_t state = 2166136261u;
  for (std::uint8_t b : bytes)
    state = (state ^ b) * 16777619u;
  auto uneven = [&state] {
    state = state * 1103515245u + 12345u;
    return static_cast<std::size_t>(state >> 16) % 13;  // empty pieces too
  };
  check(sameResult(feedInPieces(bytes, uneven), whole), "uneven pieces give the one-shot result");

  checkStage(bytes, whole);
  return 0;
}
