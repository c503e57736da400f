/*
 * Builds the site text from two four-digit groups and a colon, which exactly fill the nine
 * characters.
 */
#include "util/status.h"

namespace {

void appendHex4(BoundedText<9>& text, std::uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Highest digit first: 0x0C0D gives 0, C, 0, D.
  for (int shift = 12; shift >= 0; shift -= 4)
    text.push_back(kDigits[(value >> shift) & 0xF]);
}

}  // namespace

BoundedText<9> siteText(ErrorSite site) {
  BoundedText<9> text;
  appendHex4(text, site.stage);
  text.push_back(':');
  appendHex4(text, site.operation);
  return text;
}
