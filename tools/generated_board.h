// A made-up board of any size, for measuring the program on user files far
// larger than a real board's: user number n (from 1) is always the same
// user, so a file of a million records is made one record at a time and
// never held whole. The mix is a busy board's: most users called at some
// minute of the last decades, about one in eight never called (an empty
// last-call text), about one in twenty sits at the omitted security level,
// and now and then a user is the sysop, so every branch of the scan runs.
#pragma once

#include <cstdint>
#include <string_view>

#include "tools/record_writer.h"
#include "util/bounded_text.h"

// The configuration the board runs with: screens BULLETIN.BBS and
// BULLETIN.CLR, the sysop and level kGeneratedOmitLevel left out, ten callers.
inline constexpr std::string_view kGeneratedBoardConfig =
    "BULLETIN\r\nBULLETIN\r\nY\r\n5\r\nN\r\nN\r\nN\r\nN\r\nThe Generated Board\r\n";
inline constexpr std::int16_t kGeneratedOmitLevel = 5;
inline constexpr std::string_view kGeneratedSysopName = "Sysop";

// One user's fields, holding their own texts.
struct GeneratedUser {
  BoundedText<30> Name;
  BoundedText<45> From;
  BoundedText<14> LastSeenText;
  std::int16_t SecurityLevel = 0;

  // The fields for the record writer; they point into this user.
  UserFields fields() const {
    return {
        .Name = Name, .From = From, .LastSeenText = LastSeenText, .SecurityLevel = SecurityLevel};
  }
};

// User number `number` of the board.
GeneratedUser generatedUser(std::uint64_t number);

// User number `number` of the board whose every caller called after all
// before: the same user, but the last call is minute `number` from 01-01-00
// 00:00 on a calendar of 28-day months, so the stamps rise with the record
// number through twenty years for ten million users. Every user kept enters
// the recent-callers table: the scan's worst case.
GeneratedUser ascendingUser(std::uint64_t number);
