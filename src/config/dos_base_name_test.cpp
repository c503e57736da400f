/*
 * Runs tables of names through the two helpers for screen file names. The first test covers
 * refused characters, control bytes and devices in mixed case, next to names that must pass; the
 * second covers the trimming that has to come before that check.
 */
#include "config/dos_base_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Whole names are compared with the devices, so CONS, COM10 and CONIN pass although each begins
// with a device name.
TEST(DosBaseName, TakesWhatDosTakesAndRefusesTheRest) {
  const struct {
    // A std::string keeps its length, so the case built from three characters holds its zero byte;
    // as a plain literal it would shrink to "A", which is accepted.
    std::string name;
    bool taken;
  } cases[] = {
      {"BULLET1", true},
      {"bull", true},
      {"A", true},
      {"LAST-10", true},
      {"\x82T\xE9", true},
      {"CONS", true},
      {"COM10", true},
      {"LPT\xFC", true},
      {"CONIN", true},
      {"$", true},
      {"", false},
      {"A*", false},
      {"B?", false},
      {"C\"D", false},
      {"A:B", false},
      {"A B", false},
      {"A.B", false},
      {"A\\B", false},
      {"A/B", false},
      {"A|B", false},
      {"A<B", false},
      {"A>B", false},
      {"A+B", false},
      {"A,B", false},
      {"A;B", false},
      {"A=B", false},
      {"A[B", false},
      {"A]B", false},
      {"A\x1B", false},
      {"A\x7F", false},
      {std::string("A\0B", 3), false},
      {"NUL", false},
      {"con", false},
      {"Prn", false},
      {"AUX", false},
      {"COM1", false},
      {"com4", false},
      {"LPT1", false},
      {"LPT3", false},
      {"clock$", false},
      // Windows' devices beyond DOS's, refused on every host alike.
      {"COM0", false},
      {"COM5", false},
      {"com9", false},
      {"LPT0", false},
      {"lpt4", false},
      {"LPT9", false},
      {"COM\xFD", false},
      {"lpt\xFD", false},
      {"CONIN$", false},
      {"conout$", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isDosBaseName(c.name), c.taken) << '"' << c.name << '"';
}

TEST(DosBaseName, TrailingSpacesAreNotPartOfTheName) {
  EXPECT_EQ(withoutTrailingSpaces("BULL  "), "BULL");
  // Only the end is trimmed; the first and the middle space stay.
  EXPECT_EQ(withoutTrailingSpaces(" A B "), " A B");
  // Nothing but spaces becomes the empty name, which isDosBaseName refuses.
  EXPECT_EQ(withoutTrailingSpaces("   "), "");
  EXPECT_EQ(withoutTrailingSpaces(""), "");
}

}  // namespace
