/*
 * Builds each record in a fixed-size array by writing its few fields over zeros, and a user file
 * by joining user records end to end. The records are returned by value and keep no view of the
 * caller's texts.
 */
#include "tools/record_writer.h"

std::array<std::uint8_t, kNodeRecordSize> encodeNodeRecord(const NodeFields& node) {
  // The empty braces zero the array; without them the bytes between the fields would be
  // indeterminate.
  std::array<std::uint8_t, kNodeRecordSize> record{};
  encodeText(record, kNodeSystemDirField, node.SystemDir);
  encodeText(record, kNodeScreenDirField, node.ScreenDir);
  return record;
}

std::array<std::uint8_t, kSystemRecordSize> encodeSystemRecord(const SystemFields& system) {
  std::array<std::uint8_t, kSystemRecordSize> record{};
  encodeText(record, kSystemSysopNameField, system.SysopName);
  encodeText(record, kSystemSysopName2Field, system.SysopName2);
  return record;
}

std::array<std::uint8_t, kUserRecordSize> encodeUserRecord(const UserFields& user) {
  std::array<std::uint8_t, kUserRecordSize> record{};
  encodeText(record, kUserNameField, user.Name);
  encodeText(record, kUserFromField, user.From);
  encodeText(record, kUserLastSeenField, user.LastSeenText);
  encodeInt16(record, kUserSecurityLevelOffset, user.SecurityLevel);
  return record;
}

std::vector<std::uint8_t> encodeUserFile(std::span<const UserFields> users) {
  std::vector<std::uint8_t> file;
  file.reserve(users.size() * kUserRecordSize);
  for (const UserFields& user : users) {
    auto record = encodeUserRecord(user);
    file.insert(file.end(), record.begin(), record.end());
  }
  return file;
}

std::vector<std::uint8_t> encodeUserFile(std::initializer_list<UserFields> users) {
  // Naming the span type picks the overload above instead of calling this one again.
  return encodeUserFile(std::span<const UserFields>(users.begin(), users.size()));
}
