// NameResolver finds the host file a DOS name (dos_name.h) stands for, one
// component at a time from a directory handle, so no text of a name can
// reach a file the walk itself did not step to:
//
// - a name on a drive starts from the drive's directory (KORVALEN_DRIVE_X);
//   any other name from the directory the program was started in, or, when
//   rooted ('\SF\TEXT\'), from the current drive's root. Both directories
//   are the sysop's own and taken as they are;
// - the current drive is the mapped drive whose directory holds the start
//   directory (the innermost, if several do). On it, '..' never climbs above
//   the drive's directory (path not found, as on DOS). Started off every
//   mapped drive, a rooted name is a host path and '..' above the start
//   directory goes to its parent on the host;
// - a DOS '..' goes back to the directory the walk came from, as on DOS;
// - a symbolic link met on the way, or at the name's end, is followed only
//   when it is owned by the effective user or by root: anyone else's link
//   makes the name not found, as if the file were absent. A link's own text
//   is a host path, followed component by component under the same rule;
// - as root, only a link in a directory root owns is followed (a root-owned
//   link hard-linked into a user's directory is still root's), and a
//   regular file with more than one name whose owner is not the owner of
//   the directory it is found in is not found (a hard link to a file its
//   planter could not read). And an entry that is no link, on the way or at
//   the end, is taken only when it is its directory's owner's, or its
//   directory is root's and root alone may write it: anyone may rename a
//   file of someone else's into a directory they can write, and it keeps
//   its owner. Otherwise a directory on the way is path not found and
//   the entry at the end not found, as a refused link is; but a screen to
//   replace is taken and marked (ResolvedName::placedByOther). Anyone else
//   gets no more than the kernel's permissions give, so these rules are
//   root's alone.
//
// A host path (resolveHostPath), as the command line gives one, has none of
// the DOS treatment: no drive, no case-blind match, no floor under '..'.
//
// What the walk hands back is a handle on the directory that holds the file
// and the file's name in it, with an O_PATH handle on the file when it
// exists: everything after works relative to those, never to a path again.
//
// On Windows (name_resolver-win32.cpp) the same rules give a full UTF-16
// path instead, built from the drive's folder (KORVALEN_DRIVE_X, else the
// Windows drive itself) and checked folder by folder. A DOS name's bytes are
// code page 437 text there, so 0x80-0xFF become the characters a PC shows
// for them ('CAF\x90' names CAFÉ); on POSIX they stay the host name's bytes
// as they are, as DOSBox hands them on. A component Windows would take for a
// device (CON, PRN, AUX, NUL, COM0-COM9, LPT0-LPT9 and COM, LPT with a
// superscript 1-3, CONIN$, CONOUT$, with any extension) or for a file's
// stream (a ':' in it) is never handed to Windows: on the way it is path not
// found, at the end not found, in a DOS name and a host path alike. Windows
// matches names
// without regard to case itself, and a symbolic link or junction (any
// reparse point) is never followed, on the way (path not found) or at the
// name's end (not found), since Windows gives no owner rule to trust one
// by. The file unit opens the last entry without following a reparse point
// and checks it again; a folder on the way that is swapped for a junction
// between the check and the open is not caught there, which only someone
// who may change the BBS's folders can do.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/dos_name.h"

#ifdef _WIN32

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
  int resolve(std::string_view name, ResolvedName* resolved) const;
  // A host path (UTF-8) in any form Windows takes: 'C:\www\x.json',
  // 'www/x.json' (from the start directory), '\www\x.json' and 'C:x.json'
  // (the current drive's root, drive C's current folder, as Windows has
  // them), '\\server\share\x.json', '\\?\C:\...' and
  // '\\?\UNC\server\share\...'; a device path ('\\.\') is not found.
  int resolveHostPath(std::string_view path, ResolvedName* resolved) const;

 private:
  DriveLookup drives_;
  std::wstring startDirectory_;             // without a trailing separator
  std::wstring currentDriveRoot_;           // empty when the start directory lies on no drive
  std::vector<std::wstring> startOnDrive_;  // the start directory's folders below that root
};

#else

#include "host/file_descriptor.h"

struct stat;

struct ResolvedName {
  FileDescriptor directory;  // the directory holding the entry (O_PATH)
  std::string entry;         // the entry's name in it; "." for the directory itself
  FileDescriptor file;       // the entry itself (O_PATH) when it exists; never a link
  bool throughLink = false;  // the entry is where a link at the name's end pointed
  // As root, for replacing: the entry is there, but the owner rule above
  // would not take it from its directory.
  bool placedByOther = false;
};

// What a name is resolved for: a file to read, or a screen to replace,
// which the owner rule does not refuse (replacing it shows nothing of it).
enum class NameUse { kReading, kReplacing };

// The status of the entry that one DOS name component stands for in
// `directory`, as the walk finds it: the exact name, else the first entry
// equal to it without regard to case; a link's own status, not its
// target's. Returns 0, 2 when there is no such entry, or another error number.
int statEntryAsFound(int directory, std::string_view name, struct stat* st);

class NameResolver {
 public:
  // Opens a handle on the current directory and finds the current drive;
  // both stay as they are for the resolver's life.
  explicit NameResolver(DriveLookup drives);

  // Resolves `name` with the error numbers below.
  int resolve(std::string_view name, ResolvedName* resolved, NameUse use = NameUse::kReading) const;
  // The same for a host path as a person types it: '/' separates, names are
  // exact, '..' is the parent on the host, and a relative path starts in the
  // start directory; links are followed under the same rule. An empty path
  // is not found (3); one ending in '/' names the directory itself.
  int resolveHostPath(std::string_view path, ResolvedName* resolved,
                      NameUse use = NameUse::kReading) const;

 private:
  DriveLookup drives_;
  FileDescriptor startDirectory_;
  FileDescriptor currentDriveRoot_;  // open when the start directory lies on a drive
  int depthOnDrive_ = 0;             // how many directories below that root it lies
};

#endif

// resolve() returns 0, or the error number that makes the name not found:
// 3 (path not found) for a directory on the way that is missing, refused or
// above a drive's root, or for an unmapped drive; 2 for a refused link at
// the end. An absent last component is no error (the entry is marked
// absent), so a file can be created there.
