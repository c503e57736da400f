// korvalen-diff-boards DIR SEED COUNT: writes COUNT small boards into
// DIR/board-NN, each made from SEED and its number alone, for running the
// same boards through the Linux and the Windows builds and comparing what
// they write (scripts/differential.sh). Names, places and the BBS name hold
// any byte but those that end a line of KORVALEN.CFG; the configurations mix
// five and ten callers, sysop and level omission and the control codes;
// one board in ten misses a file or has its user file cut short. Some
// boards reach their BBS files through drive C (the board's folder C, which
// the runner names in KORVALEN_DRIVE_C), and some name their BBS files in
// lower case. File names stay plain upper-case ASCII where the two builds
// are documented to differ (bytes 0x80-0xFF, devices, links, case).
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bbsdata/records.h"
#include "config/settings.h"
#include "tools/record_writer.h"

namespace fs = std::filesystem;

namespace {

// splitmix64: the same numbers from the same seed on every host.
class Numbers {
 public:
  explicit Numbers(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int bound) { return static_cast<int>(next() % static_cast<std::uint64_t>(bound)); }
  bool chance(int percent) { return below(100) < percent; }

 private:
  std::uint64_t state_;
};

// Any bytes, `length` of them; without line ends when `forConfig`.
std::string anyBytes(Numbers& numbers, int length, bool forConfig) {
  std::string text;
  while (static_cast<int>(text.size()) < length) {
    char byte = static_cast<char>(numbers.below(256));
    if (forConfig && (byte == '\r' || byte == '\n' || byte == '\x1A')) continue;
    text.push_back(byte);
  }
  return text;
}

std::string upperName(Numbers& numbers, int length) {
  std::string name;
  for (int i = 0; i < length; ++i)
    name.push_back(static_cast<char>('A' + numbers.below(26)));
  return name;
}

std::string lastCall(Numbers& numbers) {
  if (numbers.chance(10)) return "";
  if (numbers.chance(10)) return anyBytes(numbers, numbers.below(15), false);
  char text[64];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d %02d:%02d", 1 + numbers.below(12),
                1 + numbers.below(28), numbers.below(100), numbers.below(24), numbers.below(60));
  return text;
}

bool writeWhole(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool writeWhole(const fs::path& path, std::span<const std::uint8_t> bytes) {
  return writeWhole(path,
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string lower(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Board 1 holds every byte: its first users' names and places run through
// 0x00-0xFF in order, whatever the seed's random bytes happen to hold.
bool writeBoard(const fs::path& root, Numbers& numbers, bool everyByte) {
  const bool onDriveC = numbers.chance(40);
  const bool lowerCase = numbers.chance(30);
  const std::string sysop =
      numbers.chance(50) ? "SYSOP" : anyBytes(numbers, 1 + numbers.below(30), false);
  const std::string ascii = upperName(numbers, 1 + numbers.below(8));
  const std::string ansi = numbers.chance(20) ? ascii : upperName(numbers, 1 + numbers.below(8));
  const int omitLevel = numbers.below(4) == 0 ? 0 : numbers.below(12);
  // Lines 3 and 5-8, each drawn in turn: omit the sysop, the start code, the
  // clear screen, the end codes and five callers (never on board 1, whose
  // every-byte users should all be shown).
  std::string flags[5];
  for (std::string& flag : flags)
    flag = numbers.chance(50) ? "Y" : "N";
  if (everyByte) flags[4] = "N";
  std::string config = ascii + "\r\n" + ansi + "\r\n" + flags[0] + "\r\n" +
                       std::to_string(omitLevel) + "\r\n" + flags[1] + "\r\n" + flags[2] + "\r\n" +
                       flags[3] + "\r\n" + flags[4] + "\r\n";
  if (numbers.chance(80)) config += anyBytes(numbers, numbers.below(32), true) + "\r\n";

  const fs::path dataRoot = onDriveC ? root / "C" : root;
  std::error_code error;
  fs::create_directories(dataRoot / "SF", error);
  fs::create_directories(dataRoot / "SCREENS", error);
  const std::string prefix = onDriveC ? "C:\\" : "";
  auto node = encodeNodeRecord({.SystemDir = prefix + "SF\\", .ScreenDir = prefix + "SCREENS\\"});
  auto system = encodeSystemRecord({.SysopName = sysop, .SysopName2 = "The Sysop"});

  std::vector<std::string> texts;
  const int userCount = everyByte ? 0 : numbers.below(30);
  std::vector<UserFields> users;
  for (int byte = 0; everyByte && byte < 256; byte += 30) {
    std::string run;
    for (int b = byte; b < byte + 30 && b < 256; ++b)
      run.push_back(static_cast<char>(b));
    texts.push_back(run);
    texts.push_back(run + run.substr(0, 15));
    texts.push_back("12-31-99 23:" + std::to_string(10 + byte / 30));
  }
  for (int i = 0; i < userCount; ++i) {
    texts.push_back(numbers.chance(10) ? sysop : anyBytes(numbers, numbers.below(31), false));
    texts.push_back(anyBytes(numbers, numbers.below(46), false));
    texts.push_back(lastCall(numbers));
  }
  for (std::size_t i = 0; i < texts.size() / 3; ++i) {
    users.push_back(
        {.Name = texts[3 * i],
         .From = texts[3 * i + 1],
         .LastSeenText = texts[3 * i + 2],
         .SecurityLevel = static_cast<std::int16_t>(everyByte ? 100 : numbers.below(12))});
  }
  auto named = [&](std::string_view name) { return lowerCase ? lower(name) : std::string(name); };
  std::vector<std::uint8_t> userFile = encodeUserFile(users);
  // One board in ten misses a file or has one cut short, so the builds'
  // failures are compared too.
  const int fault = everyByte ? -1 : numbers.below(40);
  if (fault == 0) fs::remove(dataRoot / "SCREENS", error);
  if (fault == 1 && !userFile.empty()) userFile.resize(userFile.size() - 1 - numbers.below(100));
  return writeWhole(root / kNodeFileName, node) && writeWhole(root / kConfigFileName, config) &&
         (fault == 2 || writeWhole(dataRoot / "SF" / named(kSystemFileName), system)) &&
         (fault == 3 || writeWhole(dataRoot / "SF" / named(kUsersFileName), userFile));
}

bool parse(std::string_view text, std::uint64_t* value) {
  auto parsed = std::from_chars(text.data(), text.data() + text.size(), *value);
  return parsed.ec == std::errc() && parsed.ptr == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t seed = 0, count = 0;
  if (argc != 4 || !parse(argv[2], &seed) || !parse(argv[3], &count)) {
    std::fprintf(stderr, "usage: korvalen-diff-boards DIR SEED COUNT\n");
    return 2;
  }
  for (std::uint64_t n = 1; n <= count; ++n) {
    Numbers numbers(seed * 1000003u + n);
    char name[32];
    std::snprintf(name, sizeof name, "board-%02llu", static_cast<unsigned long long>(n));
    if (!writeBoard(fs::path(argv[1]) / name, numbers, n == 1)) {
      std::fprintf(stderr, "korvalen-diff-boards: cannot write %s in %s\n", name, argv[1]);
      return 1;
    }
  }
  return 0;
}
