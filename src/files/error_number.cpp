/*
 * Searches kMeanings in order; kOk has no entry, so 0 gets the fallback.
 */
#include "files/error_number.h"

namespace error_number {

std::string_view meaningOf(int number) {
  for (const Meaning& meaning : kMeanings) {
    if (meaning.number == number) return meaning.text;
  }
  return "unknown error";
}

}  // namespace error_number
