/*
 * Makes users for a board of any size from the record number alone. generatedUser scrambles the
 * number into 64 bits and draws the fields from them one after another, so changing a draw's limit
 * or place changes the fields drawn after it. ascendingUser takes the same user and rewrites the
 * last-call text from the number itself. Nothing is kept between calls, so users can be made in
 * any order.
 */
#include "tools/generated_board.h"

namespace {

constexpr std::string_view kFirstNames[] = {
    "Dana",  "Marcus", "Tina",  "Jos\x82", "Ray",  "Helga", "Big Al", "Sue Ann", "Keiko", "Phil",
    "Wendy", "Ozzie",  "Carla", "Doc",     "Nils", "Priya", "Gus",    "Lenny",   "Moira", "Ty",
};
// The letter after \xA4 is written \x65 because a hex escape takes in every hex digit that
// follows: \xA4e would be one number, too large for a char.
constexpr std::string_view kLastNames[] = {
    "Whitlock",  "Ellery",       "Okafor",    "N\xA3\xA4\x65z", "Kowalski",
    "Brandt",    "Pemberton",    "Liddell",   "Tanaka",         "Grubbs",
    "Marchetti", "Freeman",      "Dominguez", "Holloway",       "Andersson",
    "Raman",     "Papadopoulos", "Baxter",    "Fitzgerald",     "Nakamura-Featherstonehaugh",
};
constexpr std::string_view kPlaces[] = {
    "Duluth, MN",
    "Lagos via Telnet",
    "Sevilla, Espa\xA4\x61",
    "Scranton, PA",
    "Hamburg, Germany",
    "Tulsa, OK",
    "Somewhere Over the Rainbow and Far Away",
    "Osaka, Japan",
    "Boise, ID",
    "Providence, RI",
};

// splitmix64: every bit of the number stirs every bit of the result, so
// neighbouring users look unrelated.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15u;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
  return x ^ (x >> 31);
}

// Takes a number below `limit` from the low end of `*bits`.
unsigned take(std::uint64_t* bits, unsigned limit) {
  // The remainder is the draw and the quotient stays for the next one: 1000 with limit 97 gives 30
  // and leaves 10.
  unsigned value = static_cast<unsigned>(*bits % limit);
  *bits /= limit;
  return value;
}

void appendTwoDigits(BoundedText<14>* text, unsigned value) {
  text->push_back(static_cast<char>('0' + value / 10));
  text->push_back(static_cast<char>('0' + value % 10));
}

}  // namespace

GeneratedUser generatedUser(std::uint64_t number) {
  // The limits drawn below multiply to about 2.7e17, under the 1.8e19 that 64 bits hold, so the
  // bits last through the final draw, the minute.
  std::uint64_t bits = mix(number);
  GeneratedUser user;
  if (take(&bits, 97) == 0) {
    user.Name.assign(kGeneratedSysopName);
  } else {
    user.Name.assign(kFirstNames[take(&bits, std::size(kFirstNames))]);
    user.Name.push_back(' ');
    user.Name.append(kLastNames[take(&bits, std::size(kLastNames))]);
  }
  user.From.assign(kPlaces[take(&bits, std::size(kPlaces))]);
  // The other levels run from 10 to 255, so none of them meets the omitted 5 by chance.
  user.SecurityLevel =
      take(&bits, 20) == 0 ? kGeneratedOmitLevel : static_cast<std::int16_t>(10 + take(&bits, 246));
  if (take(&bits, 8) != 0) {
    // "MM-DD-YY HH:MM"; years 90 to 99 and 00 to 26 alike, as a board of
    // many years holds them.
    appendTwoDigits(&user.LastSeenText, 1 + take(&bits, 12));
    user.LastSeenText.push_back('-');
    appendTwoDigits(&user.LastSeenText, 1 + take(&bits, 28));
    user.LastSeenText.push_back('-');
    appendTwoDigits(&user.LastSeenText, (90 + take(&bits, 37)) % 100);
    user.LastSeenText.push_back(' ');
    appendTwoDigits(&user.LastSeenText, take(&bits, 24));
    user.LastSeenText.push_back(':');
    appendTwoDigits(&user.LastSeenText, take(&bits, 60));
  }
  return user;
}

GeneratedUser ascendingUser(std::uint64_t number) {
  GeneratedUser user = generatedUser(number);
  // A month is 40320 minutes, so number 40321 gives hours 672, days 28 and months 1, written
  // 02-01-00 00:01.
  std::uint64_t hours = number / 60, days = hours / 24, months = days / 28;
  user.LastSeenText.clear();
  appendTwoDigits(&user.LastSeenText, static_cast<unsigned>(1 + months % 12));
  user.LastSeenText.push_back('-');
  appendTwoDigits(&user.LastSeenText, static_cast<unsigned>(1 + days % 28));
  user.LastSeenText.push_back('-');
  // The year wraps to 00 at number 48384000, so the stamps rise only below that.
  appendTwoDigits(&user.LastSeenText, static_cast<unsigned>(months / 12 % 100));
  user.LastSeenText.push_back(' ');
  appendTwoDigits(&user.LastSeenText, static_cast<unsigned>(hours % 24));
  user.LastSeenText.push_back(':');
  appendTwoDigits(&user.LastSeenText, static_cast<unsigned>(number % 60));
  return user;
}
