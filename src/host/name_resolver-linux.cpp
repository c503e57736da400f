// How NameResolver walks a DOS name on Linux (name_resolver-linux.h), on
// top of the walk every host keeps (host_files.h):
//
// - for anyone but root, the start directory and the drives' directories
//   are the sysop's own and taken as they are;
// - started off every mapped drive, a rooted name is a host path and '..'
//   above the start directory goes to its parent on the host;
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
#include "host/name_resolver-linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "host/host_errors.h"

using error_number::kFileNotFound;
using error_number::kOk;
using error_number::kPathNotFound;
using error_number::kRootRefused;

namespace {

// As many links as the host follows in one path before it gives up.
constexpr int kMaxLinks = 40;
constexpr int kDirectoryHandle = O_PATH | O_DIRECTORY | O_CLOEXEC;
// A '..' chain longer than this ends nowhere a run can trust.
constexpr int kMaxDepth = 4096;

int openFailure() {
  return error_number::errorNumberFromErrno(errno, error_number::Operation::kOpen);
}

// A directory that could not be opened: a missing one is path not found;
// any other cause is kept.
int directoryFailure() {
  int error = openFailure();
  return error == kFileNotFound ? kPathNotFound : error;
}

// Whether a failure to open a directory says nothing of the directory (no
// descriptor left, no memory) rather than that it is absent or closed.
bool isResourceFailure(int error) {
  return !error_number::meansAbsent(error) && error != error_number::kAccessDenied;
}

int duplicate(const FileDescriptor& directory, FileDescriptor* copy) {
  *copy = directory.duplicate();
  return copy->isOpen() ? kOk : openFailure();
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What one resolution carries from step to step: who runs it, the links
// followed so far and, for a run as root, where a refusal is told (null for
// anyone else, whose walk checks nothing more than it always did).
struct Walk {
  uid_t self;
  std::optional<RootRefusal>* refusal;
  int links = 0;
};

// The two texts of a path: the directories it goes through and its last
// component ("/" for "/x", empty for "x").
std::pair<std::string_view, std::string_view> splitLast(std::string_view path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {std::string_view(), path};
  return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

// The host path of `entry` in `directory` ("." for the directory itself) as
// the kernel names the directory's handle: for a message, never opened.
std::string hostPathOf(int directory, std::string_view entry) {
  char buffer[PATH_MAX];
  std::string handle = "/proc/self/fd/" + std::to_string(directory);
  ssize_t n = ::readlink(handle.c_str(), buffer, sizeof buffer);
  std::string path = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string("?");
  if (entry == ".") return path;
  if (path.back() != '/') path.push_back('/');
  path.append(entry);
  return path;
}

// The user database's name for `uid`, or "uid N" where it has none.
std::string userName(uid_t uid) {
  const passwd* user = ::getpwuid(uid);
  if (user != nullptr && user->pw_name != nullptr && user->pw_name[0] != '\0') return user->pw_name;
  return "uid " + std::to_string(uid);
}

int refuse(const Walk& walk, RootRefusal::Reason reason, std::string path = {}, uid_t owner = 0) {
  RootRefusal refusal{reason, std::move(path), {}};
  if (reason == RootRefusal::Reason::kOwner) refusal.owner = userName(owner);
  *walk.refusal = std::move(refusal);
  return kRootRefused;
}

bool othersMayWrite(mode_t mode) {
  return (mode & (S_IWGRP | S_IWOTH)) != 0;
}

// The one rule of a run as root, for `st`, which is entry `entry` of
// `directory` (or, as ".", that directory itself): root's, and writable by
// root alone but for a sticky directory. Only an entry's owner may rename or
// remove it in a sticky directory, so root's entries stay as they are there;
// but anyone may hard-link a file of root's into one, so a file with a
// second name there is refused. A link's own permission bits mean nothing:
// where it points meets the rule in turn.
int checkRootAlone(const Walk& walk, int directory, std::string_view entry, const struct stat& st) {
  if (walk.refusal == nullptr) return kOk;
  if (st.st_uid != 0) {
    return refuse(walk, RootRefusal::Reason::kOwner, hostPathOf(directory, entry), st.st_uid);
  }
  if (S_ISLNK(st.st_mode)) return kOk;
  bool sticky = S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0;
  if (othersMayWrite(st.st_mode) && !sticky) {
    return refuse(walk, RootRefusal::Reason::kWritable, hostPathOf(directory, entry));
  }
  if (!S_ISDIR(st.st_mode) && st.st_nlink > 1) {
    struct stat holder;
    if (::fstat(directory, &holder) != 0) return openFailure();
    if (othersMayWrite(holder.st_mode)) {
      return refuse(walk, RootRefusal::Reason::kWritable, hostPathOf(directory, "."));
    }
  }
  return kOk;
}

// A link is the effective user's own, or root's, or nobody's to follow: a
// link planted by another user cannot send this process anywhere. (As root,
// the rule has refused anyone else's link already.)
bool mayFollow(const Walk& walk, const struct stat& link) {
  return link.st_uid == 0 || link.st_uid == walk.self;
}

// The id of the mount `fd` lies on, from statx, or where the kernel is older
// than that, from /proc; none where neither tells. A zero from statx is read
// again from /proc: qemu-user (7.2) says it filled the field and leaves it 0,
// which would make every mount look alike.
std::optional<std::uint64_t> mountId(int fd) {
  struct statx st;
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &st) == 0 && (st.stx_mask & STATX_MNT_ID) != 0 &&
      st.stx_mnt_id != 0) {
    return st.stx_mnt_id;
  }
  std::string info = "/proc/self/fdinfo/" + std::to_string(fd);
  std::FILE* file = std::fopen(info.c_str(), "re");
  if (file == nullptr) return std::nullopt;
  std::optional<std::uint64_t> id;
  char line[256];
  unsigned long long value = 0;
  while (!id && std::fgets(line, sizeof line, file) != nullptr) {
    if (std::sscanf(line, "mnt_id: %llu", &value) == 1) id = value;
  }
  std::fclose(file);
  return id;
}

// The names in `directory`, sorted; `*failed` is the errno when it could not
// be read (then the list is empty), 0 otherwise.
std::vector<std::string> listDirectory(int directory, int* failed) {
  std::vector<std::string> names;
  *failed = 0;
  int fd = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *failed = errno;
    return names;
  }
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    *failed = errno;
    ::close(fd);
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view entryName = entry->d_name;
    if (entryName != "." && entryName != "..") names.emplace_back(entryName);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// Opens entry `name` of `directory` as a handle on whatever it is, a link
// itself rather than where it points. With `caseBlind`, a name that does not
// exist exactly is matched without regard to case. `*used` is the name that
// was opened, or `name` as written when there is none (error 2).
int openEntry(int directory, std::string_view name, bool caseBlind, FileDescriptor* entry,
              std::string* used, struct stat* st) {
  used->assign(name);
  entry->reset(::openat(directory, used->c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  int failed = entry->isOpen() ? 0 : errno;
  if (failed == ENOENT && caseBlind) {
    // A directory that cannot be listed (no descriptor left) is no proof
    // that the name is absent.
    int unlisted = 0;
    std::vector<std::string> names = listDirectory(directory, &unlisted);
    if (unlisted != 0 && unlisted != EACCES) failed = unlisted;
    if (std::optional<std::string> match = caseBlindMatch(names, name)) {
      *used = std::move(*match);
      entry->reset(::openat(directory, used->c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
      failed = entry->isOpen() ? 0 : errno;
    }
  }
  if (failed != 0) {
    if (failed == ENOENT) used->assign(name);
    errno = failed;
    return openFailure();
  }
  if (::fstat(entry->get(), st) != 0) return openFailure();
  return kOk;
}

// The text of the link `link` is a handle on.
int readLink(const FileDescriptor& link, std::string* target) {
  char buffer[PATH_MAX];
  ssize_t n = ::readlinkat(link.get(), "", buffer, sizeof buffer);
  if (n < 0) return openFailure();
  if (static_cast<std::size_t>(n) >= sizeof buffer) return kPathNotFound;
  target->assign(buffer, static_cast<std::size_t>(n));
  return kOk;
}

// Moves `*directory` to its parent on the host, which as root meets the rule
// like any directory entered.
int enterParent(FileDescriptor* directory, const Walk& walk) {
  FileDescriptor parent(::openat(directory->get(), "..", kDirectoryHandle));
  if (!parent.isOpen()) return openFailure();
  if (walk.refusal != nullptr) {
    struct stat st;
    if (::fstat(parent.get(), &st) != 0) return openFailure();
    if (int error = checkRootAlone(walk, parent.get(), ".", st)) return error;
  }
  *directory = std::move(parent);
  return kOk;
}

int walkHostPath(FileDescriptor* directory, std::string_view path, Walk* walk);

// Moves `*directory` into its subdirectory `name`, a link there followed
// under the link rule.
int enterDirectory(FileDescriptor* directory, std::string_view name, bool caseBlind, Walk* walk) {
  FileDescriptor entry;
  std::string used;
  struct stat st;
  if (int error = openEntry(directory->get(), name, caseBlind, &entry, &used, &st)) {
    return error == kFileNotFound ? kPathNotFound : error;
  }
  if (int error = checkRootAlone(*walk, directory->get(), used, st)) return error;
  if (S_ISLNK(st.st_mode)) {
    if (!mayFollow(*walk, st) || ++walk->links > kMaxLinks) return kPathNotFound;
    std::string target;
    if (int error = readLink(entry, &target)) return error;
    return walkHostPath(directory, target, walk);
  }
  if (!S_ISDIR(st.st_mode)) return kPathNotFound;
  *directory = std::move(entry);
  return kOk;
}

// Walks host path `path` (a link's text) from `*directory`: '/' starts at
// the host's root, names are exact, '..' is the parent on the host.
int walkHostPath(FileDescriptor* directory, std::string_view path, Walk* walk) {
  if (!path.empty() && path.front() == '/') {
    directory->reset(::open("/", kDirectoryHandle));
    if (!directory->isOpen()) return openFailure();
  }
  while (!path.empty()) {
    std::size_t end = std::min(path.find('/'), path.size());
    std::string_view component = path.substr(0, end);
    path.remove_prefix(end < path.size() ? end + 1 : end);
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      if (int error = enterParent(directory, *walk)) return error;
      continue;
    }
    if (int error = enterDirectory(directory, component, false, walk)) return error;
  }
  return kOk;
}

// Settles the last component: an allowed link there is followed to the
// directory it points into and the name it points at, until an entry that
// is no link, or none.
int resolveEntry(ResolvedName* resolved, bool caseBlind, Walk* walk) {
  while (true) {
    if (resolved->entry == ".") {
      resolved->file.reset(::openat(resolved->directory.get(), ".", O_PATH | O_CLOEXEC));
      return resolved->file.isOpen() ? kOk : openFailure();
    }
    FileDescriptor entry;
    std::string used;
    struct stat st;
    int opened =
        openEntry(resolved->directory.get(), resolved->entry, caseBlind, &entry, &used, &st);
    resolved->entry = used;
    if (opened == kFileNotFound) return kOk;  // absent: a file may be made here
    if (opened != kOk) return opened;
    if (int error = checkRootAlone(*walk, resolved->directory.get(), used, st)) return error;
    if (!S_ISLNK(st.st_mode)) {
      resolved->file = std::move(entry);
      return kOk;
    }
    if (!mayFollow(*walk, st) || ++walk->links > kMaxLinks) return kFileNotFound;
    if (!resolved->throughLink) {
      resolved->linkPlace = entryPlace(resolved->directory.get(), resolved->entry);
    }
    std::string target;
    if (int error = readLink(entry, &target)) return error;
    auto [within, last] = splitLast(target);
    if (int error = walkHostPath(&resolved->directory, within, walk)) return error;
    if (last == "..") {
      if (int error = enterParent(&resolved->directory, *walk)) return error;
      last = ".";
    }
    resolved->entry.assign(last.empty() ? std::string_view(".") : last);
    resolved->throughLink = true;
    caseBlind = false;
  }
}

}  // namespace

EntryPlace entryPlace(int directory, std::string_view entry) {
  EntryPlace place;
  struct stat st;
  if (::fstat(directory, &st) == 0) {
    place.device = static_cast<std::uint64_t>(st.st_dev);
    place.inode = static_cast<std::uint64_t>(st.st_ino);
  }
  place.entry.assign(entry);
  return place;
}

NameResolver::NameResolver(DriveLookup drives) : drives_(std::move(drives)), self_(::geteuid()) {
  startDirectory_.reset(::open(".", kDirectoryHandle));
  if (!startDirectory_.isOpen()) {
    // Nothing is found where the start directory cannot be had (or, as
    // root, checked), with the cause it failed for.
    startFailure_ = directoryFailure();
    return;
  }
  if (asRoot()) startFailure_ = checkStartDirectory();
  if (!drives_ || startFailure_ != kOk) return;
  struct Drive {
    FileDescriptor root;
    struct stat st;
  };
  std::vector<Drive> mapped;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    Drive drive;
    int error = openDrive(letter, &drive.root);
    if (error == kRootRefused) {
      startFailure_ = error;
      return;
    }
    // A directory missed for want of a descriptor leaves the drive unknown.
    if (error != kOk && isResourceFailure(error)) startFailure_ = error;
    if (error == kOk && ::fstat(drive.root.get(), &drive.st) == 0)
      mapped.push_back(std::move(drive));
  }
  // Up from the start directory to the host's root: the first directory
  // that is a drive's is the current drive's root.
  FileDescriptor at;
  if (mapped.empty() || startFailure_ != kOk) return;
  if (int error = duplicate(startDirectory_, &at)) {
    startFailure_ = error;
    return;
  }
  struct stat here;
  if (::fstat(at.get(), &here) != 0) return;
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    for (Drive& drive : mapped) {
      if (sameFile(drive.st, here)) {
        currentDriveRoot_ = std::move(drive.root);
        depthOnDrive_ = depth;
        return;
      }
    }
    FileDescriptor parent(::openat(at.get(), "..", kDirectoryHandle));
    if (!parent.isOpen()) {
      if (int error = openFailure(); isResourceFailure(error)) startFailure_ = error;
      return;
    }
    struct stat above;
    if (!parent.isOpen() || ::fstat(parent.get(), &above) != 0 || sameFile(above, here)) return;
    at = std::move(parent);
    here = above;
  }
}

// As root: the start directory and each directory above it meet the rule,
// checked from the top down so the message names the highest that fails,
// and the top of the chain, where '..' stays put, is this process's own '/'.
// A directory reached through another mount namespace climbs to the top of
// that namespace instead, whose root may be a copy of this one's (unshare
// -m copies it): the same device and inode, but another mount. Mounts stand
// on their parents in their own namespace only, so a chain that ends at this
// process's root mount lies wholly in this process's tree.
int NameResolver::checkStartDirectory() {
  Walk walk{self_, &refusal_};
  struct Directory {
    FileDescriptor handle;
    struct stat st;
  };
  std::vector<Directory> chain(1);
  if (int error = duplicate(startDirectory_, &chain[0].handle)) return error;
  if (::fstat(chain[0].handle.get(), &chain[0].st) != 0) return openFailure();
  while (true) {
    if (chain.size() > kMaxDepth) return refuse(walk, RootRefusal::Reason::kOutside);
    Directory parent{FileDescriptor(::openat(chain.back().handle.get(), "..", kDirectoryHandle)),
                     {}};
    if (!parent.handle.isOpen() || ::fstat(parent.handle.get(), &parent.st) != 0) {
      return openFailure();
    }
    if (sameFile(parent.st, chain.back().st)) break;
    chain.push_back(std::move(parent));
  }
  FileDescriptor ownRoot(::open("/", kDirectoryHandle));
  struct stat ownRootSt;
  if (!ownRoot.isOpen() || ::fstat(ownRoot.get(), &ownRootSt) != 0) return openFailure();
  const Directory& top = chain.back();
  std::optional<std::uint64_t> topMount = mountId(top.handle.get());
  std::optional<std::uint64_t> ownMount = mountId(ownRoot.get());
  if (!sameFile(top.st, ownRootSt) || !topMount || !ownMount || *topMount != *ownMount) {
    return refuse(walk, RootRefusal::Reason::kOutside);
  }
  for (auto directory = chain.rbegin(); directory != chain.rend(); ++directory) {
    if (int error = checkRootAlone(walk, directory->handle.get(), ".", directory->st)) return error;
  }
  return kOk;
}

// Drive `letter`'s directory. As root it is walked from '/', or from the
// start directory for a relative one, component by component under the
// rule; anyone else takes it as it is.
int NameResolver::openDrive(char letter, FileDescriptor* drive) {
  std::optional<std::string> path = drives_ ? drives_(letter) : std::optional<std::string>();
  if (!path.has_value() || path->empty()) return kPathNotFound;
  if (!asRoot()) {
    drive->reset(::open(path->c_str(), kDirectoryHandle));
    return drive->isOpen() ? kOk : directoryFailure();
  }
  if (int error = duplicate(startDirectory_, drive)) return error;
  Walk walk{self_, &refusal_};
  int error = walkHostPath(drive, *path, &walk);
  return error == kOk || error == kRootRefused || isResourceFailure(error) ? error : kPathNotFound;
}

int NameResolver::resolve(std::string_view name, ResolvedName* resolved) {
  if (startFailure_ != kOk) return startFailure_;
  DosName parsed;
  if (int error = parseDosName(name, &parsed)) return error;
  Walk walk{self_, asRoot() ? &refusal_ : nullptr};
  // The directories walked through, for a DOS '..' to go back to; below the
  // first, '..' climbs on the host while `climbs` allows (-1: no limit).
  std::vector<FileDescriptor> walked(1);
  int climbs = -1;
  switch (parsed.start) {
    case DosName::Start::kDrive:
      if (int error = openDrive(parsed.drive, &walked[0])) return error;
      climbs = 0;
      break;
    case DosName::Start::kRoot:
      if (currentDriveRoot_.isOpen()) {
        if (int error = duplicate(currentDriveRoot_, &walked[0])) return error;
        climbs = 0;
      } else {
        walked[0].reset(::open("/", kDirectoryHandle));
        if (!walked[0].isOpen()) return openFailure();
      }
      break;
    case DosName::Start::kCurrentDirectory:
      if (!startDirectory_.isOpen()) return kPathNotFound;
      if (int error = duplicate(startDirectory_, &walked[0])) return error;
      if (currentDriveRoot_.isOpen()) climbs = depthOnDrive_;
      break;
  }
  std::string_view last = ".";
  for (std::size_t i = 0; i < parsed.components.size(); ++i) {
    std::string_view component = parsed.components[i];
    if (component == ".") continue;
    if (component == "..") {
      if (walked.size() > 1) {
        walked.pop_back();
      } else if (climbs == 0) {
        return kPathNotFound;
      } else {
        if (int error = enterParent(&walked[0], walk)) return error;
        if (climbs > 0) --climbs;
      }
      continue;
    }
    if (i + 1 == parsed.components.size()) {
      last = component;
      break;
    }
    FileDescriptor next;
    if (int error = duplicate(walked.back(), &next)) return error;
    if (int error = enterDirectory(&next, component, true, &walk)) return error;
    walked.push_back(std::move(next));
  }
  ResolvedName result;
  result.directory = std::move(walked.back());
  result.entry.assign(last);
  if (int error = resolveEntry(&result, true, &walk)) return error;
  *resolved = std::move(result);
  return kOk;
}

int NameResolver::resolveHostPath(std::string_view path, ResolvedName* resolved) {
  if (startFailure_ != kOk) return startFailure_;
  // The host would end the path at a NUL and reach another file.
  if (path.empty() || path.find('\0') != std::string_view::npos) return kPathNotFound;
  auto [within, last] = splitLast(path);
  ResolvedName result;
  if (path.front() != '/') {
    if (!startDirectory_.isOpen()) return kPathNotFound;
    if (int error = duplicate(startDirectory_, &result.directory)) return error;
  }
  Walk walk{self_, asRoot() ? &refusal_ : nullptr};
  if (int error = walkHostPath(&result.directory, within, &walk)) return error;
  result.entry.assign(last.empty() ? std::string_view(".") : last);
  if (int error = resolveEntry(&result, false, &walk)) return error;
  *resolved = std::move(result);
  return kOk;
}
