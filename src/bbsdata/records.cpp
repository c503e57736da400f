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

void decodeUserRecord(std::span<const std::uint8_t> record, UserRecord* user) {
  decodeText(record, kUserNameField, &user->StoredName);
  decodeText(record, kUserNameField, &user->Name);  // keeps the first 22
  decodeText(record, kUserFromField, &user->From);
  decodeText(record, kUserLastSeenField, &user->LastSeenText);
  user->SecurityLevel = decodeInt16(record, kUserSecurityLevelOffset);
}
