/*
 * Turns record bytes into structs by passing each field's offset and room to the bounded readers,
 * so a short record needs no check here.
 */
#include "bbsdata/records.h"

NodeRecord decodeNodeRecord(std::span<const std::uint8_t> record) {
  NodeRecord node;
  decodeText(record, kNodeSystemDirField, &node.SystemDir);
  decodeText(record, kNodeScreenDirField, &node.ScreenDir);
  return node;
}

SystemRecord decodeSystemRecord(std::span<const std::uint8_t> record) {
  SystemRecord system;
  decodeText(record, kSystemSysopNameField, &system.SysopName);
  decodeText(record, kSystemSysopName2Field, &system.SysopName2);
  return system;
}

// Assigns every member, so a reused `*user` keeps nothing of the record before.
void decodeUserRecord(std::span<const std::uint8_t> record, UserRecord* user) {
  user->StoredName.assign(userStoredName(record));
  user->Name.assign(userStoredName(record));  // keeps the first 22
  user->From.assign(userFrom(record));
  user->LastSeenText.assign(userLastSeenText(record));
  user->SecurityLevel = userSecurityLevel(record);
}
