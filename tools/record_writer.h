// The one writer of BBS data files: encodes node, system and user records
// into the bytes the BBS would have written, so tests and the example BBS
// can make files the program reads exactly as it reads the BBS's own.
// Every byte the program does not interpret is 0. Texts longer than their
// field's room keep their first characters, as the BBS would store them.
//
//   std::vector<std::uint8_t> users = encodeUserFile({
//       {.Name = "JOHN SMITH", .From = "Springfield, IL",
//        .LastSeenText = "03-05-24 14:07", .SecurityLevel = 10},
//   });
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "bbsdata/records.h"

// What each record holds, before the program cuts anything. Each text keeps
// as much as its field has room for: the directories 28 characters, the
// sysop names 30 and 40, the user's name 30, calling-from text 45 and
// last-call text ("MM-DD-YY HH:MM") 36.
struct NodeFields {
  std::string_view SystemDir = {};
  std::string_view ScreenDir = {};
};

struct SystemFields {
  std::string_view SysopName = {};
  std::string_view SysopName2 = {};
};

struct UserFields {
  std::string_view Name = {};
  std::string_view From = {};
  std::string_view LastSeenText = {};
  std::int16_t SecurityLevel = 0;
};

std::array<std::uint8_t, kNodeRecordSize> encodeNodeRecord(const NodeFields& node);
std::array<std::uint8_t, kSystemRecordSize> encodeSystemRecord(const SystemFields& system);
std::array<std::uint8_t, kUserRecordSize> encodeUserRecord(const UserFields& user);

// A whole SFUSERS.DAT: the users' records in order, nothing else.
std::vector<std::uint8_t> encodeUserFile(std::span<const UserFields> users);
std::vector<std::uint8_t> encodeUserFile(std::initializer_list<UserFields> users);
