// How NameResolver walks a DOS name on Windows (name_resolver-win32.h), on
// top of the walk every host keeps (host_files.h): the path is built from
// the drive's folder (KORVALEN_DRIVE_X, else the Windows drive itself) and
// checked folder by folder. A DOS name's bytes are code page 437 text here,
// so 0x80-0xFF become the characters a PC shows for them ('CAF\x90' names
// CAFÉ); on POSIX they stay the host name's bytes, as DOSBox hands them on.
// A component Windows would take for a device (CON, PRN, AUX, NUL,
// COM0-COM9, LPT0-LPT9 and COM, LPT with a superscript 1-3, CONIN$, CONOUT$,
// with any extension) or for a file's stream (a ':' in it) is never handed
// to Windows: on the way it is path not found, at the end not found, in a
// DOS name and a host path alike. Windows matches names without regard to
// case itself, and a symbolic link or junction (any reparse point) is never
// followed, on the way (path not found) or at the name's end (not found),
// since Windows gives no owner rule to trust one by. Started off every
// mapped drive, a rooted name and a '..' above the start directory are
// path not found. The file unit opens the last entry without following a
// reparse point and checks it again; a folder on the way that is swapped
// for a junction between the check and the open is not caught there, which
// only someone who may change the BBS's folders can do.
#include <windows.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "files/error_number.h"
#include "host/host_errors-win32.h"
#include "host/name_resolver-win32.h"
#include "host/wide_text-win32.h"
#include "text/cp437.h"

using error_number::kFileNotFound;
using error_number::kOk;
using error_number::kPathNotFound;

namespace {

bool isSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

// The full form of a folder's path, with Windows' separators and without a
// trailing one ("C:" for a drive's root); empty when Windows has none.
std::wstring fullFolder(const std::wstring& path) {
  DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return {};
  std::wstring full(length, L'\0');
  length = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
  full.resize(length);
  while (!full.empty() && isSeparator(full.back()))
    full.pop_back();
  return full;
}

wchar_t upper(wchar_t c) {
  return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// Whether `folder` is `root` or lies below it, without regard to case as
// Windows matches names (ASCII case: the folders are the sysop's own).
bool liesOn(const std::wstring& folder, const std::wstring& root) {
  if (folder.size() < root.size()) return false;
  for (std::size_t i = 0; i < root.size(); ++i) {
    if (upper(folder[i]) != upper(root[i])) return false;
  }
  return folder.size() == root.size() || isSeparator(folder[root.size()]);
}

std::wstring join(const std::wstring& root, const std::vector<std::wstring>& components) {
  std::wstring path = root;
  for (const std::wstring& component : components) {
    path.push_back(L'\\');
    path += component;
  }
  return path;
}

// A drive's own root ("C:") is a folder to open as "C:\".
std::wstring asFolder(const std::wstring& path) {
  return path.size() == 2 && path[1] == L':' ? path + L'\\' : path;
}

// A DOS name's component as Windows names it: DOS names are code page 437
// text, so a byte from 0x80 up is the character a PC shows for it (0x90 is
// 'É'); ASCII stays as it is.
std::wstring dosComponent(std::string_view component) {
  std::wstring wide;
  for (char c : component) {
    auto byte = static_cast<std::uint8_t>(c);
    wide.push_back(byte < 0x80 ? static_cast<wchar_t>(byte)
                               : static_cast<wchar_t>(cp437::toUnicode(byte)));
  }
  return wide;
}

// Whether Windows takes a path component for something other than an entry
// of its folder: a device (CON, PRN, AUX, NUL, COM0-COM9, LPT0-LPT9, COM and
// LPT with a superscript 1, 2 or 3, CONIN$, CONOUT$, in any case, alone or
// before an extension, and with the dots and spaces Windows drops after
// them), or a stream of a file ('name:stream'). Windows would open the device (COM5 and
// up are often a BBS's modems) or the stream, so such a name is never
// handed to it.
bool namesNoPlainEntry(std::wstring_view component) {
  if (component.find(L':') != std::wstring_view::npos) return true;
  std::size_t end = component.find_last_not_of(L". ");
  if (end == std::wstring_view::npos) return false;
  std::wstring_view base = component.substr(0, end + 1);
  base = base.substr(0, base.find(L'.'));
  base = base.substr(0, base.find_last_not_of(L' ') + 1);
  std::wstring name;
  for (wchar_t c : base)
    name.push_back(upper(c));
  for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"}) {
    if (name == device) return true;
  }
  if (name.size() != 4 || (!name.starts_with(L"COM") && !name.starts_with(L"LPT"))) return false;
  wchar_t number = name[3];
  return (number >= L'0' && number <= L'9') || number == L'\u00B9' || number == L'\u00B2' ||
         number == L'\u00B3';
}

// The length of a full path's root, the part that names a drive or a share
// rather than a folder on it: "C:\", "\\server\share\", "\\?\C:\",
// "\\?\UNC\server\share\" or "\\?\Volume{...}\"; 0 for a path with no
// such root (a device's, "\\.\COM1", among them).
std::size_t rootLength(std::wstring_view path) {
  auto letterDrive = [](std::wstring_view at) {
    return at.size() >= 3 && ((at[0] | 0x20) >= L'a' && (at[0] | 0x20) <= L'z') && at[1] == L':' &&
           isSeparator(at[2]);
  };
  // The end of `count` components from `from` on, past the separator after them.
  auto afterComponents = [&](std::size_t from, int count) -> std::size_t {
    for (int i = 0; i < count; ++i) {
      std::size_t end = path.find_first_of(L"\\/", from);
      if (end == from || end == std::wstring_view::npos) return 0;
      from = end + 1;
    }
    return from;
  };
  if (letterDrive(path)) return 3;
  if (path.starts_with(L"\\\\?\\")) {
    std::wstring_view rest = path.substr(4);
    if (letterDrive(rest)) return 7;
    if (rest.size() > 4 && rest.substr(0, 3) == L"UNC" && isSeparator(rest[3])) {
      return afterComponents(8, 2);
    }
    if (rest.starts_with(L"Volume{")) return afterComponents(4, 1);
    return 0;
  }
  if (path.size() > 2 && isSeparator(path[0]) && isSeparator(path[1]) && path[2] != L'.' &&
      path[2] != L'?') {
    return afterComponents(2, 2);
  }
  return 0;
}

// A typed path's components, below its root or its drive ('C:' before a
// path on that drive's current folder), looked at as the walk looks at a DOS
// name's, before Windows makes anything of the path: it would turn
// 'x\COM5.json' into the device itself. Returns 0 or the error number.
int devicesRefused(std::wstring_view path) {
  std::size_t from = rootLength(path);
  if (from == 0 && path.size() >= 2 && path[1] == L':') from = 2;
  while (from < path.size()) {
    std::size_t end = path.find_first_of(L"\\/", from);
    bool last = end == std::wstring_view::npos;
    if (last) end = path.size();
    if (namesNoPlainEntry(path.substr(from, end - from)))
      return last ? kFileNotFound : kPathNotFound;
    from = end + 1;
  }
  return kOk;
}

// A drive's value in UTF-16, 'D:' as the root of D:, not its current
// folder; empty when it names none.
std::wstring driveValue(const std::optional<std::string>& value) {
  std::wstring wide;
  if (!value.has_value() || value->empty() || !widen(*value, &wide)) return {};
  if (wide.size() == 2 && wide[1] == L':') wide.push_back(L'\\');
  return wide;
}

// The full folder a drive's value names; empty when it names none.
std::wstring driveFolder(const std::optional<std::string>& value) {
  std::wstring wide = driveValue(value);
  return wide.empty() ? wide : fullFolder(wide);
}

// Which folder a path names, whatever form the path takes: its volume and
// its file index. None when the folder does not open.
struct FolderIdentity {
  DWORD volume;
  DWORD indexHigh;
  DWORD indexLow;
  bool operator==(const FolderIdentity&) const = default;
};

std::optional<FolderIdentity> folderIdentity(const std::wstring& folder) {
  HANDLE handle = CreateFileW(apiPath(folder).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information;
  bool known = GetFileInformationByHandle(handle, &information);
  CloseHandle(handle);
  if (!known || !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
  return FolderIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                        information.nFileIndexLow};
}

int windowsFailure() {
  return error_number::errorNumberFromWindowsError(GetLastError(), error_number::Operation::kOpen);
}

}  // namespace

NameResolver::NameResolver(DriveLookup drives) : drives_(std::move(drives)) {
  DWORD length = GetCurrentDirectoryW(0, nullptr);
  std::wstring current(length, L'\0');
  current.resize(GetCurrentDirectoryW(length, current.data()));
  startDirectory_ = fullFolder(current);
  if (!drives_ || startDirectory_.empty()) return;
  // The start directory's root and its folders below it: the folders from
  // the start directory up are that root and the first `count` of them.
  std::size_t rootEnd = rootLength(startDirectory_ + L'\\');
  std::wstring startRoot = startDirectory_.substr(0, rootEnd > 0 ? rootEnd - 1 : 0);
  std::vector<std::wstring> below;
  for (std::size_t at = rootEnd; rootEnd > 0 && at < startDirectory_.size();) {
    std::size_t end = startDirectory_.find_first_of(L"\\/", at);
    if (end == std::wstring::npos) end = startDirectory_.size();
    if (end > at) below.push_back(startDirectory_.substr(at, end - at));
    at = end + 1;
  }
  auto upFrom = [&](std::size_t count) {
    std::wstring folder = startRoot;
    for (std::size_t i = 0; i < count; ++i)
      folder += L'\\' + below[i];
    return folder;
  };
  std::vector<std::optional<FolderIdentity>> identities(below.size() + 1);
  bool identitiesKnown = false;
  // The current drive is the drive whose folder holds the start directory,
  // the innermost if several do, one named by its own variable before a
  // Windows drive as it is. A folder is the same in any form of its path
  // (an 8.3 short name, a subst drive, a UNC or \\?\ path), so where the
  // texts differ the folders themselves are compared; a Windows drive that
  // stands for itself is never opened for that (it may be a floppy or a
  // network drive that is gone).
  std::size_t bestDepth = below.size() + 1;
  bool bestIsItself = true;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::wstring root = driveFolder(drives_(letter));
    if (root.empty()) continue;
    bool itself = root.size() == 2 && upper(root[0]) == static_cast<wchar_t>(letter);
    std::optional<std::size_t> depth;
    for (std::size_t count = below.size() + 1; count-- > 0 && !depth;) {
      std::wstring folder = upFrom(count);
      if (folder.size() == root.size() && liesOn(folder, root)) depth = below.size() - count;
    }
    if (!depth && !itself) {
      if (!identitiesKnown) {
        for (std::size_t count = 0; count <= below.size(); ++count)
          identities[count] = folderIdentity(asFolder(upFrom(count)));
        identitiesKnown = true;
      }
      std::optional<FolderIdentity> identity = folderIdentity(asFolder(root));
      for (std::size_t count = below.size() + 1; identity && count-- > 0 && !depth;) {
        if (identities[count] == identity) depth = below.size() - count;
      }
    }
    if (!depth || *depth > bestDepth || (*depth == bestDepth && (itself || !bestIsItself))) {
      continue;
    }
    bestDepth = *depth;
    bestIsItself = itself;
    currentDriveRoot_ = root;
    currentDriveMapped_ = !itself;
    startOnDrive_.assign(below.end() - static_cast<std::ptrdiff_t>(*depth), below.end());
  }
}

std::wstring NameResolver::startFolder() const {
  return asFolder(startDirectory_);
}

DriveValue lookAtDriveValue(const std::string& value) {
  DriveValue found{.value = value};
  found.whole = rootLength(driveValue(value) + L'\\') > 0;
  std::wstring folder = driveFolder(value);
  if (folder.empty()) return found;
  DWORD attributes = GetFileAttributesW(apiPath(asFolder(folder)).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    found.leadsTo =
        attributes & FILE_ATTRIBUTE_DIRECTORY ? ValueLeadsTo::kFolder : ValueLeadsTo::kOtherEntry;
  }
  return found;
}

int NameResolver::resolve(std::string_view name, ResolvedName* resolved) const {
  DosName parsed;
  if (int error = parseDosName(name, &parsed)) return error;
  // `root` is where '..' stops; `walked` the folders below it.
  std::wstring root;
  std::vector<std::wstring> walked;
  switch (parsed.start) {
    case DosName::Start::kDrive:
      root = driveFolder(drives_ ? drives_(parsed.drive) : std::nullopt);
      if (root.empty()) return kPathNotFound;
      break;
    case DosName::Start::kRoot:
      if (currentDriveRoot_.empty()) return kPathNotFound;
      root = currentDriveRoot_;
      break;
    case DosName::Start::kCurrentDirectory:
      if (startDirectory_.empty()) return kPathNotFound;
      if (currentDriveRoot_.empty()) {
        root = startDirectory_;
        break;
      }
      root = currentDriveRoot_;
      walked = startOnDrive_;
      break;
  }
  for (std::size_t i = 0; i < parsed.components.size(); ++i) {
    std::wstring component = dosComponent(parsed.components[i]);
    bool last = i + 1 == parsed.components.size();
    if (namesNoPlainEntry(component)) return last ? kFileNotFound : kPathNotFound;
    if (component == L".") {
      continue;
    }
    if (component == L"..") {
      if (walked.empty()) return kPathNotFound;  // never above the drive's root
      walked.pop_back();
      continue;
    }
    if (last) {
      ResolvedName result;
      result.folder = asFolder(join(root, walked));
      walked.push_back(component);
      result.path = join(root, walked);
      DWORD attributes = GetFileAttributesW(apiPath(result.path).c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) return windowsFailure();
      } else if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        return kFileNotFound;  // a link or junction is not followed
      } else {
        result.exists = true;
      }
      *resolved = std::move(result);
      return kOk;
    }
    walked.push_back(component);
    DWORD attributes = GetFileAttributesW(apiPath(join(root, walked)).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      return kPathNotFound;
    }
  }
  // The name ends in a folder ('.', '..' or nothing after the drive).
  ResolvedName result;
  result.path = asFolder(join(root, walked));
  result.folder = result.path;
  result.exists = true;
  *resolved = std::move(result);
  return kOk;
}

int NameResolver::resolveHostPath(std::string_view path, ResolvedName* resolved) const {
  std::wstring wide;
  if (path.empty() || path.find('\0') != std::string_view::npos ||
      !widen(std::string(path), &wide)) {
    return kPathNotFound;
  }
  if (int error = devicesRefused(wide)) return error;
  // Every form Windows takes means what it means to Windows; only a path
  // with neither a root nor a drive ('www\\callers.json') is taken from the
  // start directory, whatever the process's current folder is by now.
  bool relative = !isSeparator(wide[0]) && !(wide.size() >= 2 && wide[1] == L':');
  std::wstring full = fullFolder(relative ? startDirectory_ + L'\\' + wide : wide);
  std::size_t root = rootLength(full);
  std::size_t split = full.find_last_of(L"\\/");
  if (root == 0 || split == std::wstring::npos || split + 1 < root || split + 1 == full.size()) {
    return kPathNotFound;
  }
  ResolvedName result;
  result.path = full;
  result.folder = asFolder(full.substr(0, split));
  // No folder on the way and not the file itself may be a link or junction:
  // each is looked at from the path's root down.
  for (std::size_t at = full.find_first_of(L"\\/", root); at != std::wstring::npos;
       at = full.find_first_of(L"\\/", at + 1)) {
    DWORD attributes = GetFileAttributesW(apiPath(full.substr(0, at)).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      return kPathNotFound;
    }
  }
  DWORD attributes = GetFileAttributesW(apiPath(full).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (GetLastError() != ERROR_FILE_NOT_FOUND) return windowsFailure();
  } else if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    return kFileNotFound;
  } else {
    result.exists = true;
  }
  *resolved = std::move(result);
  return kOk;
}
