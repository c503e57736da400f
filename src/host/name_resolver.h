// NameResolver finds the host file a DOS name (dos_name.h) stands for, one
// component at a time from a directory handle, so no text of a name can
// reach a file the walk itself did not step to:
//
// - a name on a drive starts from the drive's directory (KORVALEN_DRIVE_X);
//   any other name from the directory the program was started in, or, when
//   rooted ('\SF\TEXT\'), from the current drive's root. For anyone but
//   root, both directories are the sysop's own and taken as they are;
// - the current drive is the mapped drive whose directory holds the start
//   directory (the innermost, if several do). On it, '..' never climbs above
//   the drive's directory (path not found, as on DOS). Started off every
//   mapped drive, a rooted name is a host path and '..' above the start
//   directory goes to its parent on the host;
// - a DOS '..' goes back to the directory the walk came from, as on DOS;
// - a symbolic link met on the way, or at the name's end, is followed only
//   when it is owned by the effective user or by root: anyone else's link
//   makes the name not found, as if the file were absent. A link's own text
//   is a host path, followed component by component under the same rule.
//
// A run as root (effective user 0) has one rule instead, for everything it
// uses: the start directory and each directory above it up to the top of
// its '..' chain, which must be this process's own '/' (the same device,
// inode and mount, so a directory reached through another mount namespace,
// by a link into /proc/PID/root say, is refused); each drive's directory,
// walked from '/' (or the start directory, for a relative one) component by
// component; every directory a walk enters or climbs to; and the entry at
// the name's end. Each must belong to root and be writable by root alone,
// but for a directory that others may write and that is sticky (/tmp): only
// an entry's owner may rename or remove it there, and every entry taken is
// root's. A file with a second name in such a directory is refused too,
// since anyone may have hard-linked it there. A link is followed only when
// it is root's, and its text is walked under the same rule. Anything else
// is error_number::kRootRefused, told by refusal(); an absent last entry in
// a directory that meets the rule is no refusal. Nothing of this costs a
// run by anyone else a single call.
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
// Windows drive itself) and checked folder by folder: Windows matches names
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

#include "files/dos_name.h"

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
  // A host path (UTF-8), relative to the start directory unless absolute.
  int resolveHostPath(std::string_view path, ResolvedName* resolved) const;

 private:
  DriveLookup drives_;
  std::wstring startDirectory_;    // without a trailing separator
  std::wstring currentDriveRoot_;  // empty when the start directory lies on no drive
};

#else

#include <sys/types.h>

#include <cstdint>

#include <optional>

#include "host/file_descriptor.h"
#include "files/file_system.h"

// An entry as a walk found it: the identity (device and inode) of the
// directory that holds it, and its name there. A place that could not be
// taken holds inode 0, which is no directory's.
struct EntryPlace {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::string entry;
};

// The place of entry `entry` of directory handle `directory`.
EntryPlace entryPlace(int directory, std::string_view entry);

struct ResolvedName {
  FileDescriptor directory;  // the directory holding the entry (O_PATH)
  std::string entry;         // the entry's name in it; "." for the directory itself
  FileDescriptor file;       // the entry itself (O_PATH) when it exists; never a link
  bool throughLink = false;  // the entry is where a link at the name's end pointed
  // With throughLink: where the name's own last component found the first
  // link it followed, the entry a lookup of that name meets first.
  EntryPlace linkPlace;
};

class NameResolver {
 public:
  // Opens a handle on the current directory and finds the current drive;
  // both stay as they are for the resolver's life. As root, this is where
  // the start directory's chain and the drives' directories are checked: a
  // refusal there is the answer to every name after.
  explicit NameResolver(DriveLookup drives);

  // Resolves `name` with the error numbers below.
  int resolve(std::string_view name, ResolvedName* resolved);
  // The same for a host path as a person types it: '/' separates, names are
  // exact, '..' is the parent on the host, and a relative path starts in the
  // start directory; links are followed under the same rule. An empty path
  // is not found (3); one ending in '/' names the directory itself.
  int resolveHostPath(std::string_view path, ResolvedName* resolved);

  // Whether the run is root's, under the one rule above.
  bool asRoot() const { return self_ == 0; }
  // Why the last kRootRefused came; null before any.
  const RootRefusal* refusal() const { return refusal_ ? &*refusal_ : nullptr; }

 private:
  int checkStartDirectory();
  int openDrive(char letter, FileDescriptor* drive);

  DriveLookup drives_;
  uid_t self_;  // the effective user, for the whole run
  FileDescriptor startDirectory_;
  FileDescriptor currentDriveRoot_;  // open when the start directory lies on a drive
  int depthOnDrive_ = 0;             // how many directories below that root it lies
  // Why every name fails from the start: the start directory, or a
  // directory that finds the current drive, could not be opened (no
  // descriptor left, say), or, as root, it or a drive is refused. 0: none.
  int startFailure_ = 0;
  std::optional<RootRefusal> refusal_;
};

#endif

// resolve() returns 0, or the error number that makes the name not found:
// 3 (path not found) for a directory on the way that is missing, refused or
// above a drive's root, or for an unmapped drive; 2 for a refused link at
// the end; on POSIX, as root, kRootRefused for anything the rule refuses. An
// absent last component is no error (the entry is marked absent), so a file
// can be created there.
