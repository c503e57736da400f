#include "config/config_parser.h"

#include "config/dos_base_name.h"
#include "util/number_text.h"

namespace {

constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kCtrlZ = 0x1A;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isOn(const BoundedText<28>& line) {
  return !line.empty() && (line[0] == 'Y' || line[0] == 'y');
}

}  // namespace

bool ConfigParser::feed(std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) {
    if (ended_) break;
    if (b == kCtrlZ) {
      finish();
    } else if (b == kLf && afterCr_) {
      afterCr_ = false;
    } else if (b == kCr || b == kLf) {
      endLine();
      // Only a CR sets the flag, so two LFs in a row still end two lines.
      afterCr_ = b == kCr;
    } else {
      afterCr_ = false;
      line_.push_back(static_cast<char>(b));
    }
  }
  return !ended_;
}

void ConfigParser::finish() {
  // An empty last line gives the defaults every value already holds.
  if (!ended_) endLine();
  ended_ = true;
}

void ConfigParser::endLine() {
  std::string_view text = line_.view();
  // An editor that saves UTF-8 (Notepad) may start the file with a
  // byte-order mark, which is no part of the first screen's name.
  if (lineNumber_ == 1 && text.starts_with(kByteOrderMark))
    text.remove_prefix(kByteOrderMark.size());
  switch (lineNumber_) {
    // DOS pads a name with spaces: 'BULL  ' is the file BULL.
    case 1:
      settings_.AsciiScreenName = withoutTrailingSpaces(text.substr(0, 8));
      break;
    case 2:
      settings_.AnsiScreenName = withoutTrailingSpaces(text.substr(0, 8));
      break;
    case 3:
      settings_.OmitSysop = isOn(line_);
      break;
    case 4:
      // Three characters hold at most -99 to 999, so the value fits 16 bits.
      settings_.OmitLevel = static_cast<std::int16_t>(parseNumber(text.substr(0, 3)));
      break;
    case 5:
      settings_.StartCode = isOn(line_);
      break;
    case 6:
      settings_.ClearScreen = isOn(line_);
      break;
    case 7:
      settings_.EndCodes = isOn(line_);
      break;
    case 8:
      settings_.FiveCallers = isOn(line_);
      break;
    case kLastLine:
      if (!text.empty()) settings_.BbsName = text;
      break;
  }
  line_.clear();
  if (++lineNumber_ > kLastLine) ended_ = true;
}

ConfigParser parseConfig(std::span<const std::uint8_t> bytes) {
  ConfigParser parser;
  parser.feed(bytes);
  parser.finish();
  return parser;
}
