#include "ranking/call_values.h"

CallValues makeCallValues(const BoundedText<14>& LastSeenText) {
  (void)LastSeenText;
  return CallValues{};  // TODO: filled in by the ranking work
}

BoundedText<8> timeText(double seconds) {
  (void)seconds;
  return {};
}
