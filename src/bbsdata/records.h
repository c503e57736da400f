// The BBS's three data files as this program reads them: the first
// 256-byte record of SFNODE.DAT (the system and screen directories), the
// first 256-byte record of SFSYSTEM.DAT (the two sysop names) and every
// 315-byte record of SFUSERS.DAT (one user each). Only the fields below are
// interpreted; every other byte is the BBS's own. Each record is decoded
// from its bytes into a plain struct, whatever the bytes hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "bbsdata/coding.h"
#include "util/bounded_text.h"

// The files' names. The node file is found in the directory the program
// starts in; the system and user files under the node record's SystemDir,
// its text followed by these as stored.
inline constexpr std::string_view kNodeFileName = "SFNODE.DAT";
inline constexpr std::string_view kSystemFileName = "SFSYSTEM.DAT";
inline constexpr std::string_view kUsersFileName = "SFUSERS.DAT";

inline constexpr std::size_t kNodeRecordSize = 256;
inline constexpr std::size_t kSystemRecordSize = 256;
inline constexpr std::size_t kUserRecordSize = 315;

// Field offsets and the room each text field has up to the next field.
inline constexpr TextField kNodeSystemDirField{18, 28};
inline constexpr TextField kNodeScreenDirField{47, 28};
inline constexpr TextField kSystemSysopNameField{92, 30};
inline constexpr TextField kSystemSysopName2Field{123, 40};
inline constexpr TextField kUserNameField{0, 30};
inline constexpr TextField kUserFromField{31, 45};
inline constexpr TextField kUserLastSeenField{77, 36};
inline constexpr std::size_t kUserSecurityLevelOffset = 114;

struct NodeRecord {
  BoundedText<28> SystemDir;
  BoundedText<28> ScreenDir;
};

struct SystemRecord {
  BoundedText<30> SysopName;
  BoundedText<40> SysopName2;
};

struct UserRecord {
  // The whole name the record holds; the omit rule compares this one.
  BoundedText<30> StoredName;
  // Its first 22 characters, the name that is shown and listed.
  BoundedText<22> Name;
  BoundedText<27> From;
  BoundedText<14> LastSeenText;
  std::int16_t SecurityLevel = 0;
};

// Each takes one record's bytes; fields the bytes do not reach come out empty or 0.
NodeRecord decodeNodeRecord(std::span<const std::uint8_t> record);
SystemRecord decodeSystemRecord(std::span<const std::uint8_t> record);
// Decodes every field into `*user` at once, from the readers below; the scan
// itself reads only the fields it needs, where they lie.
void decodeUserRecord(std::span<const std::uint8_t> record, UserRecord* user);

// A user record's fields read where they lie, for a scan that needs most
// records only for their level, name and stamp: the texts are views into
// `record`, uncut (the name up to 30 characters, the last-call text up to 36).
inline std::string_view userStoredName(std::span<const std::uint8_t> record) {
  return textIn(record, kUserNameField);
}
inline std::string_view userFrom(std::span<const std::uint8_t> record) {
  return textIn(record, kUserFromField);
}
inline std::string_view userLastSeenText(std::span<const std::uint8_t> record) {
  return textIn(record, kUserLastSeenField);
}
inline std::int16_t userSecurityLevel(std::span<const std::uint8_t> record) {
  return decodeInt16(record, kUserSecurityLevelOffset);
}
