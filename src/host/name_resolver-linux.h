// NameResolver on Linux: finds the host file a DOS name (files/dos_name.h)
// stands for by the walk every host keeps (host_files.h), one component at
// a time from a directory handle, so no text of a name can reach a file the
// walk itself did not step to. What it hands back is a handle on the
// directory that holds the file and the file's name in it, with an O_PATH
// handle on the file when it exists: everything after works relative to
// those, never to a path again. How it walks, and the rule for a run as
// root, open name_resolver-linux.cpp. Only Linux code includes this.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/dos_name.h"
#include "files/file_system.h"
#include "host/file_descriptor-posix.h"

// An entry as a walk found it: the identity (device and inode) of the
// directory that holds it, and its name there. A place that could not be
// taken holds inode 0, which is no directory's.
struct EntryPlace {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::string entry;
};

// A handle a walk took (O_PATH), with what was asked of it: its status and,
// for a run as root, the id of the mount it is on, each asked of the host
// once. A directory's identity never changes under its handle, and under the
// root rule only root could change the owner or mode of one a walk took.
class PathHandle {
 public:
  PathHandle() = default;
  explicit PathHandle(FileDescriptor fd) : fd_(std::move(fd)) {}

  int get() const { return fd_.get(); }
  bool isOpen() const { return fd_.isOpen(); }
  // Its status (fstat), or null with errno telling why it could not be had.
  const struct stat* status() const;
  // The id of its mount, asking its file system nothing it must answer
  // (name_resolver-linux.cpp); none, with errno set, when it cannot be had.
  std::optional<std::uint64_t> mountId() const;
  // Another descriptor on the same directory, with what is known of it;
  // closed when the host refuses one.
  PathHandle duplicate() const;
  void reset(int fd = -1) { *this = PathHandle(FileDescriptor(fd)); }

 private:
  FileDescriptor fd_;
  mutable std::optional<struct stat> status_;
  mutable std::optional<std::uint64_t> mountId_;
};

// The place of entry `entry` of directory `directory`.
EntryPlace entryPlace(const PathHandle& directory, std::string_view entry);

// The names in `directory` but "." and "..", sorted; `*failed` is the errno
// when it could not be read whole (then the list is empty), 0 otherwise.
// Read with getdents64 itself: readdir ends a listing that failed part-way
// with the same NULL as a complete one, and takes an ENOENT for the end.
std::vector<std::string> listDirectory(int directory, int* failed);

// A mount as this process's mount table lists it, for a run as root: its id,
// and whether another user mounted it (a FUSE file system whose user_id is
// not root's).
struct MountInfo {
  std::uint64_t id = 0;
  bool mountedByOther = false;
};

// A directory handle that the resolver, a name it resolved and a file made
// there may all hold: shared, not duplicated, so holding it costs no
// descriptor and no call.
using SharedHandle = std::shared_ptr<const PathHandle>;

struct ResolvedName {
  SharedHandle directory;  // the directory holding the entry (O_PATH)
  std::string entry;       // the entry's name in it; "." for the directory itself
  PathHandle file;         // the entry itself (O_PATH) when it exists; never a link
  // The entry's status as the walk checked it, while `file` is open: its
  // identity and type are the handle's for good, so nothing asks them again.
  struct stat fileStatus {};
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

  // Resolves `name` with the error numbers below. A name through the same
  // folders as one walked before, spelt the same, starts from the
  // directory that walk found (walked_).
  [[nodiscard]] int resolve(std::string_view name, ResolvedName* resolved);
  // The same for a host path as a person types it: '/' separates, names are
  // exact, '..' is the parent on the host, and a relative path starts in the
  // start directory; links are followed under the same rule. An empty path
  // is not found (3); one ending in '/' names the directory itself.
  [[nodiscard]] int resolveHostPath(std::string_view path, ResolvedName* resolved);

  // Whether the start directory lies in a mapped drive's directory, which
  // is then the current drive.
  bool startsOnAMappedDrive() const { return currentDriveRoot_ != nullptr; }

  // As root: whether `resolved`'s directory may receive a new file, which
  // only one that root alone may write does (a sticky directory others may
  // write is refused here); kRootRefused if not. Anyone else: 0.
  int checkReceivingDirectory(const ResolvedName& resolved);

  // Whether the run is root's, under the root rule (name_resolver-linux.cpp).
  bool asRoot() const { return self_ == 0; }
  // Why the last kRootRefused came; null before any.
  const RootRefusal* refusal() const { return refusal_ ? &*refusal_ : nullptr; }

 private:
  [[nodiscard]] int checkStartDirectory();
  [[nodiscard]] int openDrive(char letter, PathHandle* drive);

  DriveLookup drives_;
  uid_t self_;  // the effective user, for the whole run
  SharedHandle startDirectory_;
  SharedHandle currentDriveRoot_;  // set when the start directory lies on a drive
  // Each drive's directory as the resolver was made with it (judged then, as
  // root), so a drive's name is not walked again for each file on it.
  std::array<SharedHandle, 26> driveRoots_;
  int depthOnDrive_ = 0;  // how many directories below that root it lies
  // Why every name fails from the start: the start directory, or a
  // directory that finds the current drive, could not be opened (no
  // descriptor left, say), or, as root, it or a drive is refused. 0: none.
  int startFailure_ = 0;
  std::optional<RootRefusal> refusal_;
  // As root: the mount table, read when the resolver is made and again
  // when a mount it does not list is met.
  std::vector<MountInfo> mounts_;
  // As root: the start directory's owner where that is not root, which
  // every refusal names as the account to run as.
  std::string boardAccount_;
  // The directories resolve() walked to through folders, by where the name
  // started and its folders as written, with the links followed on the way.
  // A run names its files folder by folder, the system folder's and the
  // screens' in turn, so keeping the last two saves each later walk there:
  // its opens, fstats and, as root, mount checks. A handle stays on the
  // directory it was judged on (under the root rule, when it was entered)
  // whatever is renamed later; and as root, only root can rename or replace
  // a directory a walk takes. Two, not one for each folder, so a run holds
  // few descriptors: with the screens in the walked folders, no more while
  // it writes than its start-up checks held.
  struct WalkedDirectory {
    std::string key;
    SharedHandle handle;
    int links = 0;
  };
  std::array<WalkedDirectory, 2> walked_;
};

// resolve() returns 0, or the error number that makes the name not found:
// 3 (path not found) for a directory on the way that is missing, refused or
// above a drive's root, or for an unmapped drive; 2 for a refused link at
// the end; as root, kRootRefused for anything the root rule refuses. An
// absent last component is no error (the entry is marked absent), so a file
// can be created there; only that component's own lookup says it is absent,
// and any other failed call on the way (a listing, an fstat) is an error.
