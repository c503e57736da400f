// NameResolver on Windows: finds the file a DOS name (files/dos_name.h)
// stands for by the walk every host keeps (host_files.h), as a full UTF-16
// path checked folder by folder. How, opens name_resolver-win32.cpp. Only
// Windows code includes this.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/dos_name.h"
#include "host/drive_report.h"

struct ResolvedName {
  std::wstring path;    // the entry's full path
  std::wstring folder;  // the folder holding it
  bool exists = false;  // the entry is there (and is no reparse point)
};

class NameResolver {
 public:
  // Takes the current directory as the start directory and finds the
  // current drive; both stay as they are for the resolver's life.
  explicit NameResolver(DriveLookup drives);

  // Resolves `name` with the error numbers below.
  [[nodiscard]] int resolve(std::string_view name, ResolvedName* resolved) const;
  // A host path (UTF-8) in any form Windows takes: 'C:\www\x.json',
  // 'www/x.json' (from the start directory), '\www\x.json' and 'C:x.json'
  // (the current drive's root, drive C's current folder, as Windows has
  // them), '\\server\share\x.json', '\\?\C:\...' and
  // '\\?\UNC\server\share\...'; a device path ('\\.\') is not found.
  [[nodiscard]] int resolveHostPath(std::string_view path, ResolvedName* resolved) const;

  // The start directory, a drive's root with its separator ("C:\"); empty
  // when Windows gave none.
  std::wstring startFolder() const;
  // Whether the current drive is one that a variable maps, not a Windows
  // drive that stands for itself.
  bool startsOnAMappedDrive() const { return currentDriveMapped_; }

 private:
  DriveLookup drives_;
  std::wstring startDirectory_;             // without a trailing separator
  std::wstring currentDriveRoot_;           // empty when the start directory lies on no drive
  bool currentDriveMapped_ = false;         // that drive is a variable's, not Windows' own
  std::vector<std::wstring> startOnDrive_;  // the start directory's folders below that root
};

// What a drive variable's `value` (UTF-8) names, by the rule the walk takes
// it by: a drive alone ('D:') is its root, a relative value is taken from
// the current directory. It is whole when it starts at a root ('D:\', UNC,
// \\?\), so it names the same folder from anywhere.
DriveValue lookAtDriveValue(const std::string& value);

// resolve() returns 0, or the error number that makes the name not found:
// 3 (path not found) for a folder on the way that is missing, a link or
// junction, or above a drive's root, or for an unmapped drive; 2 for a link
// or junction at the end. An absent last component is no error (the entry
// is marked absent), so a file can be created there.
