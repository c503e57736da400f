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
// since anyone may have hard-linked it there; and such a directory never
// receives a new file (checkReceivingDirectory). A link is followed only
// when it is root's, has one name and lies in a directory root alone may
// write, and its text is walked under the same rule. No file system another
// user mounted, or may change, is entered: a FUSE mount whose user_id is not
// root's, a loop device's whose image others than root may write, or a
// mount whose mount point lies in a directory others may write. That is
// told by the mount ids the kernel gives for the handles (mountId()) and by
// the mount table, before anything on the mount is asked, so a daemon that
// never answers cannot hold the run. Anything else is error_number::kRootRefused, told by
// refusal(), which names the start directory's owner as the account to run
// as; an absent last entry in a directory that meets the rule is no
// refusal. Nothing of this costs a run by anyone else a single call.
#include "host/name_resolver-linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/loop.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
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

// A lookup step that failed on a name already found (its fstat, a reopen of
// the entry a listing matched): whatever errno says, the name is there, so
// not even ENOENT may pass for its absence.
int foundNameFailure() {
  return error_number::errorNumberForFoundFile(errno, error_number::Operation::kOpen);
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

SharedHandle share(PathHandle handle) {
  return std::make_shared<const PathHandle>(std::move(handle));
}

int duplicate(const PathHandle& directory, PathHandle* copy) {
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
  std::vector<MountInfo>* mounts = nullptr;
  const std::string* boardAccount = nullptr;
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
  RootRefusal refusal{reason, std::move(path), {}, {}};
  if (reason == RootRefusal::Reason::kOwner) refusal.owner = userName(owner);
  if (walk.boardAccount != nullptr) refusal.boardAccount = *walk.boardAccount;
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
// where it points meets the rule in turn; but a link is followed only where
// nobody else can have put it: never one with a second name (anyone may
// hard-link root's link anywhere the kernel lets them), nor one in a
// directory others may write. Someone else's entry in such a directory
// (/tmp) says nothing of whose board it is, so its message names nobody.
int checkRootAlone(const Walk& walk, const PathHandle& holder, std::string_view entry,
                   const struct stat& st) {
  if (walk.refusal == nullptr) return kOk;
  int directory = holder.get();
  bool inShared = false;
  if (entry != ".") {
    const struct stat* holderStatus = holder.status();
    if (holderStatus == nullptr) return foundNameFailure();
    inShared = othersMayWrite(holderStatus->st_mode);
  }
  if (S_ISLNK(st.st_mode) && st.st_nlink > 1) {
    return refuse(walk, RootRefusal::Reason::kSecondName, hostPathOf(directory, entry));
  }
  if (st.st_uid != 0) {
    if (inShared) return refuse(walk, RootRefusal::Reason::kShared, hostPathOf(directory, entry));
    return refuse(walk, RootRefusal::Reason::kOwner, hostPathOf(directory, entry), st.st_uid);
  }
  bool sticky = S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0;
  if (!S_ISLNK(st.st_mode) && othersMayWrite(st.st_mode) && !sticky) {
    return refuse(walk, RootRefusal::Reason::kWritable, hostPathOf(directory, entry));
  }
  if (inShared && (S_ISLNK(st.st_mode) || (!S_ISDIR(st.st_mode) && st.st_nlink > 1))) {
    return refuse(walk, RootRefusal::Reason::kWritable, hostPathOf(directory, "."));
  }
  return kOk;
}

// The whole of the kernel's text file `path` (/proc, /sys) in `*text`, each
// call retried when a signal interrupts it; false, with errno telling why,
// when it cannot be opened or read to its end.
bool readKernelText(const std::string& path, std::string* text) {
  text->clear();
  FileDescriptor fd(TEMP_FAILURE_RETRY(::open(path.c_str(), O_RDONLY | O_CLOEXEC)));
  if (!fd.isOpen()) return false;
  char buffer[4096];
  while (true) {
    ssize_t n = TEMP_FAILURE_RETRY(::read(fd.get(), buffer, sizeof buffer));
    if (n < 0) return false;
    if (n == 0) return true;
    text->append(buffer, static_cast<std::size_t>(n));
  }
}

// The decimal number `text` starts with, after any spaces or tabs, as the
// kernel writes its numbers in /proc; none where no digit stands there.
std::optional<std::uint64_t> leadingNumber(std::string_view text) {
  std::size_t start = std::min(text.find_first_not_of(" \t"), text.size());
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
  if (error != std::errc()) return std::nullopt;
  return value;
}

// The mount id /proc gives for handle `fd` (errno tells why there is none).
// Unlike statx, it asks nothing of the file system the handle is on, so a
// mount whose daemon never answers cannot hold the run here.
std::optional<std::uint64_t> procMountId(int fd) {
  std::string info;
  if (!readKernelText("/proc/self/fdinfo/" + std::to_string(fd), &info)) return std::nullopt;
  std::size_t at = info.find("mnt_id:");
  std::optional<std::uint64_t> value;
  if (at != std::string::npos) value = leadingNumber(std::string_view(info).substr(at + 7));
  if (!value) errno = EIO;
  return value;
}

// The id of the mount handle `fd` is on, asking its file system nothing it
// must answer: statx with AT_STATX_DONT_SYNC takes what the kernel holds
// (FUSE, whose daemon might never answer, sends no request then), which
// saves the four calls and the text of a /proc read for each entry. Where
// statx cannot tell (a kernel before 5.8, a failed call, or qemu-user,
// which reports the field and leaves it 0), /proc does.
std::optional<std::uint64_t> mountIdOf(int fd) {
  struct statx st {};
  if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_MNT_ID, &st) == 0 &&
      (st.stx_mask & STATX_MNT_ID) != 0 && st.stx_mnt_id != 0) {
    return st.stx_mnt_id;
  }
  return procMountId(fd);
}

// Whether another user may change the image that loop device `device`
// shows: whoever may write the file it is backed by decides everything on a
// file system mounted from it, root-owned entries included, whoever mounted
// it (udisks, a `user,loop` line in fstab). Only a file that is root's and
// writable by root alone, found where the device says with the identity the
// device holds, is trusted; anything not known is not.
bool imageOthersMayChange(const std::string& device) {
  FileDescriptor loop(TEMP_FAILURE_RETRY(::open(device.c_str(), O_RDONLY | O_CLOEXEC)));
  struct loop_info64 info {};
  if (!loop.isOpen() || ::ioctl(loop.get(), LOOP_GET_STATUS64, &info) != 0) return true;
  std::string name = device.substr(device.rfind('/') + 1);
  std::string path;
  if (!readKernelText("/sys/block/" + name + "/loop/backing_file", &path)) return true;
  if (!path.empty() && path.back() == '\n') path.pop_back();
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || static_cast<std::uint64_t>(st.st_dev) != info.lo_device ||
      static_cast<std::uint64_t>(st.st_ino) != info.lo_inode) {
    return true;
  }
  return st.st_uid != 0 || othersMayWrite(st.st_mode);
}

// This process's mount table (/proc/self/mountinfo): each mount's id and
// whether another user mounted it or may change what it shows: for FUSE,
// the kernel's user_id= (fusermount3 sets the mounting user's); for a loop
// device, who may write its image. 0, or the error the table could not be
// read for.
int readMountTable(std::vector<MountInfo>* table) {
  std::vector<MountInfo>& mounts = *table;
  mounts.clear();
  std::string text;
  if (!readKernelText("/proc/self/mountinfo", &text)) {
    // Without /proc a run as root cannot tell its mounts, which is no
    // absent file: every name it would look up is denied, with that cause.
    int error = openFailure();
    return error_number::meansAbsent(error) ? error_number::kAccessDenied : error;
  }
  for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line = std::string_view(text).substr(start, end - start);
    // "ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [TAGS...] - TYPE SOURCE SUPER"
    MountInfo mount;
    std::optional<std::uint64_t> id = leadingNumber(line);
    std::size_t separator = line.find(" - ");
    if (id && separator != std::string_view::npos) {
      mount.id = *id;
      std::string_view rest = line.substr(separator + 3);
      std::string_view type = rest.substr(0, rest.find(' '));
      if (type == "fuse" || type == "fuseblk" || type.starts_with("fuse.")) {
        std::size_t at = rest.find("user_id=");
        std::optional<std::uint64_t> user;
        if (at != std::string_view::npos) user = leadingNumber(rest.substr(at + 8));
        mount.mountedByOther = !user || *user != 0;
      }
      std::string_view source = rest.substr(std::min(rest.size(), type.size() + 1));
      source = source.substr(0, source.find(' '));
      if (source.starts_with("/dev/loop")) {
        mount.mountedByOther = mount.mountedByOther || imageOthersMayChange(std::string(source));
      }
      mounts.push_back(mount);
    }
  }
  return kOk;
}

const MountInfo* findMount(const std::vector<MountInfo>& mounts, std::uint64_t id) {
  for (const MountInfo& mount : mounts) {
    if (mount.id == id) return &mount;
  }
  return nullptr;
}

// As root: whether a run may enter the file system `handle` is on, decided
// from the mount table before anything there is asked: not one another user
// mounted, nor one mounted on a directory others may write (`holder`, the
// directory that holds its mount point, when `handle` is a mount's root;
// null where not known). Entry `entry` of `directory` names it in the
// message.
int checkMount(const Walk& walk, const PathHandle& handle, const PathHandle* holder, int directory,
               std::string_view entry) {
  if (walk.refusal == nullptr) return kOk;
  auto refuseMount = [&] {
    return refuse(walk, RootRefusal::Reason::kMount, hostPathOf(directory, entry));
  };
  std::optional<std::uint64_t> id = handle.mountId();
  if (!id) {
    // No descriptor left says nothing of the mount.
    int error = openFailure();
    return isResourceFailure(error) ? error : refuseMount();
  }
  const MountInfo* mount = findMount(*walk.mounts, *id);
  if (mount == nullptr) {
    if (int error = readMountTable(walk.mounts)) return error;
    mount = findMount(*walk.mounts, *id);
  }
  // A mount this process's table does not list is another namespace's.
  if (mount == nullptr) return refuse(walk, RootRefusal::Reason::kOutside);
  if (mount->mountedByOther) return refuseMount();
  if (holder == nullptr) return kOk;
  std::optional<std::uint64_t> holderId = holder->mountId();
  if (holderId && *holderId == *id) return kOk;
  const struct stat* holderStatus = holder->status();
  if (holderStatus == nullptr) return foundNameFailure();
  if (!holderId || othersMayWrite(holderStatus->st_mode)) return refuseMount();
  return kOk;
}

// A link is the effective user's own, or root's, or nobody's to follow: a
// link planted by another user cannot send this process anywhere. (As root,
// the rule has refused anyone else's link already.)
bool mayFollow(const Walk& walk, const struct stat& link) {
  return link.st_uid == 0 || link.st_uid == walk.self;
}

// Opens entry `name` of `directory` as a handle on whatever it is, a link
// itself rather than where it points. With `caseBlind`, a name that does not
// exist exactly is matched without regard to case. `*used` is the name that
// was opened, or `name` as written when there is none (error 2). Only the
// name's own lookup can say it is absent: a listing that fails for any
// reason (unreadable, no descriptor left, a disk fault) may have hidden the
// entry a case-blind match would take, and a step after the name was found
// fails as what it is.
int openEntry(const PathHandle& holder, std::string_view name, bool caseBlind, PathHandle* entry,
              std::string* used, struct stat* st, const Walk& walk) {
  int directory = holder.get();
  used->assign(name);
  entry->reset(
      TEMP_FAILURE_RETRY(::openat(directory, used->c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC)));
  int failed = entry->isOpen() ? 0 : errno;
  if (failed == ENOENT && caseBlind) {
    int unlisted = 0;
    std::vector<std::string> names = listDirectory(directory, &unlisted);
    if (unlisted != 0) {
      errno = unlisted;
      return foundNameFailure();
    }
    if (std::optional<std::string> match = caseBlindMatch(names, name)) {
      *used = std::move(*match);
      entry->reset(
          TEMP_FAILURE_RETRY(::openat(directory, used->c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC)));
      if (!entry->isOpen()) return foundNameFailure();
      failed = 0;
    }
  }
  if (failed != 0) {
    errno = failed;
    return openFailure();
  }
  if (int error = checkMount(walk, *entry, &holder, directory, *used)) return error;
  const struct stat* status = entry->status();
  if (status == nullptr) return foundNameFailure();
  *st = *status;
  return kOk;
}

// The text of the link `link` is a handle on.
int readLink(const PathHandle& link, std::string* target) {
  char buffer[PATH_MAX];
  ssize_t n = ::readlinkat(link.get(), "", buffer, sizeof buffer);
  if (n < 0) return foundNameFailure();
  if (static_cast<std::size_t>(n) >= sizeof buffer) return kPathNotFound;
  target->assign(buffer, static_cast<std::size_t>(n));
  return kOk;
}

// Moves `*directory` to its parent on the host, which as root meets the rule
// like any directory entered.
int enterParent(PathHandle* directory, const Walk& walk) {
  PathHandle parent(
      FileDescriptor(TEMP_FAILURE_RETRY(::openat(directory->get(), "..", kDirectoryHandle))));
  if (!parent.isOpen()) return foundNameFailure();
  if (walk.refusal != nullptr) {
    if (int error = checkMount(walk, parent, nullptr, parent.get(), ".")) return error;
    const struct stat* status = parent.status();
    if (status == nullptr) return foundNameFailure();
    if (int error = checkRootAlone(walk, parent, ".", *status)) return error;
  }
  *directory = std::move(parent);
  return kOk;
}

int walkHostPath(PathHandle* directory, std::string_view path, Walk* walk);

// Moves into subdirectory `name` of `from`: `*into` becomes its handle, a
// link there followed under the link rule. `into` may hold `from` itself.
int enterDirectory(const PathHandle& from, PathHandle* into, std::string_view name, bool caseBlind,
                   Walk* walk) {
  PathHandle entry;
  std::string used;
  struct stat st;
  if (int error = openEntry(from, name, caseBlind, &entry, &used, &st, *walk)) {
    return error == kFileNotFound ? kPathNotFound : error;
  }
  if (int error = checkRootAlone(*walk, from, used, st)) return error;
  if (S_ISLNK(st.st_mode)) {
    if (!mayFollow(*walk, st) || ++walk->links > kMaxLinks) return kPathNotFound;
    std::string target;
    if (int error = readLink(entry, &target)) return error;
    if (into != &from) {
      if (int error = duplicate(from, into)) return error;
    }
    return walkHostPath(into, target, walk);
  }
  if (!S_ISDIR(st.st_mode)) return kPathNotFound;
  *into = std::move(entry);
  return kOk;
}

// Walks host path `path` (a link's text) from `*directory`: '/' starts at
// the host's root, names are exact, '..' is the parent on the host.
int walkHostPath(PathHandle* directory, std::string_view path, Walk* walk) {
  if (!path.empty() && path.front() == '/') {
    directory->reset(TEMP_FAILURE_RETRY(::open("/", kDirectoryHandle)));
    if (!directory->isOpen()) return foundNameFailure();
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
    if (int error = enterDirectory(*directory, directory, component, false, walk)) {
      return error;
    }
  }
  return kOk;
}

// Settles the last component: an allowed link there is followed to the
// directory it points into and the name it points at, until an entry that
// is no link, or none.
int resolveEntry(ResolvedName* resolved, bool caseBlind, Walk* walk) {
  while (true) {
    if (resolved->entry == ".") {
      resolved->file.reset(
          TEMP_FAILURE_RETRY(::openat(resolved->directory->get(), ".", O_PATH | O_CLOEXEC)));
      if (!resolved->file.isOpen() || ::fstat(resolved->file.get(), &resolved->fileStatus) != 0) {
        resolved->file.reset();
        return foundNameFailure();
      }
      return kOk;
    }
    PathHandle entry;
    std::string used;
    struct stat st;
    int opened =
        openEntry(*resolved->directory, resolved->entry, caseBlind, &entry, &used, &st, *walk);
    resolved->entry = used;
    if (opened == kFileNotFound) return kOk;  // absent: a file may be made here
    if (opened != kOk) return opened;
    if (int error = checkRootAlone(*walk, *resolved->directory, used, st)) return error;
    if (!S_ISLNK(st.st_mode)) {
      resolved->file = std::move(entry);
      resolved->fileStatus = st;
      return kOk;
    }
    if (!mayFollow(*walk, st) || ++walk->links > kMaxLinks) return kFileNotFound;
    if (!resolved->throughLink) {
      resolved->linkPlace = entryPlace(*resolved->directory, resolved->entry);
    }
    std::string target;
    if (int error = readLink(entry, &target)) return error;
    auto [within, last] = splitLast(target);
    PathHandle directory;
    if (int error = duplicate(*resolved->directory, &directory)) return error;
    if (int error = walkHostPath(&directory, within, walk)) return error;
    if (last == "..") {
      if (int error = enterParent(&directory, *walk)) return error;
      last = ".";
    }
    resolved->directory = share(std::move(directory));
    resolved->entry.assign(last.empty() ? std::string_view(".") : last);
    resolved->throughLink = true;
    caseBlind = false;
  }
}

}  // namespace

const struct stat* PathHandle::status() const {
  if (!status_) {
    struct stat st;
    if (::fstat(fd_.get(), &st) != 0) return nullptr;
    status_ = st;
  }
  return &*status_;
}

std::optional<std::uint64_t> PathHandle::mountId() const {
  if (!mountId_) mountId_ = mountIdOf(fd_.get());
  return mountId_;
}

PathHandle PathHandle::duplicate() const {
  PathHandle copy(fd_.duplicate());
  if (copy.isOpen()) {
    copy.status_ = status_;
    copy.mountId_ = mountId_;
  }
  return copy;
}

EntryPlace entryPlace(const PathHandle& directory, std::string_view entry) {
  EntryPlace place;
  if (const struct stat* st = directory.status()) {
    place.device = static_cast<std::uint64_t>(st->st_dev);
    place.inode = static_cast<std::uint64_t>(st->st_ino);
  }
  place.entry.assign(entry);
  return place;
}

std::vector<std::string> listDirectory(int directory, int* failed) {
  std::vector<std::string> names;
  *failed = 0;
  FileDescriptor listed(
      TEMP_FAILURE_RETRY(::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
  if (!listed.isOpen()) {
    *failed = errno;
    return names;
  }
  alignas(dirent64) char buffer[32768];
  while (true) {
    ssize_t n = TEMP_FAILURE_RETRY(::getdents64(listed.get(), buffer, sizeof buffer));
    if (n == 0) break;
    if (n < 0) {
      *failed = errno;
      names.clear();
      return names;
    }
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      std::string_view entryName = entry->d_name;
      if (entryName != "." && entryName != "..") names.emplace_back(entryName);
      at += entry->d_reclen;
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

NameResolver::NameResolver(DriveLookup drives) : drives_(std::move(drives)), self_(::geteuid()) {
  PathHandle start(FileDescriptor(TEMP_FAILURE_RETRY(::open(".", kDirectoryHandle))));
  if (start.isOpen()) startDirectory_ = share(std::move(start));
  if (startDirectory_ == nullptr) {
    // Nothing is found where the start directory cannot be had (or, as
    // root, checked), with the cause it failed for.
    startFailure_ = directoryFailure();
    return;
  }
  if (asRoot()) {
    startFailure_ = readMountTable(&mounts_);
    if (startFailure_ == kOk) startFailure_ = checkStartDirectory();
  }
  if (!drives_ || startFailure_ != kOk) return;
  struct Drive {
    SharedHandle root;
    struct stat st;
  };
  std::vector<Drive> mapped;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    Drive drive;
    PathHandle root;
    int error = openDrive(letter, &root);
    if (error == kRootRefused) {
      startFailure_ = error;
      return;
    }
    // A directory missed for want of a descriptor leaves the drive unknown.
    if (error != kOk && isResourceFailure(error)) startFailure_ = error;
    if (error != kOk) continue;
    // A drive whose identity cannot be had may be the current one: unknown.
    const struct stat* rootStatus = root.status();
    if (rootStatus == nullptr) {
      startFailure_ = foundNameFailure();
      return;
    }
    drive.st = *rootStatus;
    drive.root = share(std::move(root));
    driveRoots_[letter - 'A'] = drive.root;
    mapped.push_back(std::move(drive));
  }
  // Up from the start directory to the host's root: the first directory
  // that is a drive's is the current drive's root.
  PathHandle at;
  if (mapped.empty() || startFailure_ != kOk) return;
  if (int error = duplicate(*startDirectory_, &at)) {
    startFailure_ = error;
    return;
  }
  // A step up that fails leaves the current drive unknown, and a rooted
  // name would be taken on the host instead of on it: nothing is found.
  const struct stat* atStatus = at.status();
  if (atStatus == nullptr) {
    startFailure_ = foundNameFailure();
    return;
  }
  struct stat here = *atStatus;
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    for (Drive& drive : mapped) {
      if (sameFile(drive.st, here)) {
        currentDriveRoot_ = std::move(drive.root);
        depthOnDrive_ = depth;
        return;
      }
    }
    FileDescriptor parent(TEMP_FAILURE_RETRY(::openat(at.get(), "..", kDirectoryHandle)));
    if (!parent.isOpen()) {
      startFailure_ = foundNameFailure();
      return;
    }
    struct stat above;
    if (::fstat(parent.get(), &above) != 0) {
      startFailure_ = foundNameFailure();
      return;
    }
    if (sameFile(above, here)) return;
    at = PathHandle(std::move(parent));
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
  Walk walk{self_, &refusal_, &mounts_, &boardAccount_};
  const PathHandle& start = *startDirectory_;
  // Each directory's file system is judged before the directory is asked
  // anything, and a mount's root by the directory its mount point is in.
  if (int error = checkMount(walk, start, nullptr, start.get(), ".")) return error;
  const struct stat* startStatus = start.status();
  if (startStatus == nullptr) return foundNameFailure();
  if (startStatus->st_uid != 0) boardAccount_ = userName(startStatus->st_uid);
  std::vector<PathHandle> above;  // nearest first
  while (true) {
    if (above.size() >= kMaxDepth) return refuse(walk, RootRefusal::Reason::kOutside);
    const PathHandle& below = above.empty() ? start : above.back();
    PathHandle parent(
        FileDescriptor(TEMP_FAILURE_RETRY(::openat(below.get(), "..", kDirectoryHandle))));
    if (!parent.isOpen()) return foundNameFailure();
    if (int error = checkMount(walk, parent, nullptr, parent.get(), ".")) return error;
    const struct stat* parentStatus = parent.status();
    if (parentStatus == nullptr) return foundNameFailure();
    if (sameFile(*parentStatus, *below.status())) break;
    if (int error = checkMount(walk, below, &parent, below.get(), ".")) return error;
    above.push_back(std::move(parent));
  }
  PathHandle ownRoot(FileDescriptor(TEMP_FAILURE_RETRY(::open("/", kDirectoryHandle))));
  const struct stat* ownRootStatus = ownRoot.isOpen() ? ownRoot.status() : nullptr;
  if (ownRootStatus == nullptr) return foundNameFailure();
  const PathHandle& top = above.empty() ? start : above.back();
  std::optional<std::uint64_t> topMount = top.mountId();
  std::optional<std::uint64_t> ownMount = ownRoot.mountId();
  if (!sameFile(*top.status(), *ownRootStatus) || !topMount || !ownMount ||
      *topMount != *ownMount) {
    return refuse(walk, RootRefusal::Reason::kOutside);
  }
  for (auto directory = above.rbegin(); directory != above.rend(); ++directory) {
    if (int error = checkRootAlone(walk, *directory, ".", *directory->status())) return error;
  }
  return checkRootAlone(walk, start, ".", *startStatus);
}

// Drive `letter`'s directory. As root it is walked from '/', or from the
// start directory for a relative one, component by component under the
// rule; anyone else takes it as it is.
int NameResolver::openDrive(char letter, PathHandle* drive) {
  std::optional<std::string> path = drives_ ? drives_(letter) : std::optional<std::string>();
  if (!path.has_value() || path->empty()) return kPathNotFound;
  if (!asRoot()) {
    drive->reset(TEMP_FAILURE_RETRY(::open(path->c_str(), kDirectoryHandle)));
    return drive->isOpen() ? kOk : directoryFailure();
  }
  if (int error = duplicate(*startDirectory_, drive)) return error;
  Walk walk{self_, &refusal_, &mounts_, &boardAccount_};
  int error = walkHostPath(drive, *path, &walk);
  return error == kOk || error == kRootRefused || isResourceFailure(error) ? error : kPathNotFound;
}

int NameResolver::resolve(std::string_view name, ResolvedName* resolved) {
  if (startFailure_ != kOk) return startFailure_;
  DosName parsed;
  if (int error = parseDosName(name, &parsed)) return error;
  Walk walk{self_, asRoot() ? &refusal_ : nullptr, &mounts_, &boardAccount_};
  // The directory part: every component but a last one that names an entry.
  std::size_t within = parsed.components.size();
  if (within > 0 && parsed.components.back() != "." && parsed.components.back() != "..") --within;
  std::string key(1, parsed.start == DosName::Start::kDrive  ? parsed.drive
                     : parsed.start == DosName::Start::kRoot ? '\\'
                                                             : '.');
  for (std::size_t i = 0; i < within; ++i) {
    key.push_back('\0');  // no component holds a NUL
    key.append(parsed.components[i]);
  }
  std::string_view last = within < parsed.components.size() ? parsed.components.back() : ".";
  ResolvedName result;
  result.entry.assign(last);
  if (within > 0) {
    for (WalkedDirectory& walked : walked_) {
      if (walked.handle == nullptr || walked.key != key) continue;
      result.directory = walked.handle;
      walk.links = walked.links;
      if (int error = resolveEntry(&result, true, &walk)) return error;
      *resolved = std::move(result);
      return kOk;
    }
  }
  // The directories walked through, for a DOS '..' to go back to; below the
  // first, '..' climbs on the host while `climbs` allows (-1: no limit).
  std::vector<SharedHandle> walked(1);
  int climbs = -1;
  switch (parsed.start) {
    case DosName::Start::kDrive:
      if (driveRoots_[parsed.drive - 'A'] != nullptr) {
        walked[0] = driveRoots_[parsed.drive - 'A'];
      } else {
        PathHandle drive;
        if (int error = openDrive(parsed.drive, &drive)) return error;
        walked[0] = share(std::move(drive));
      }
      climbs = 0;
      break;
    case DosName::Start::kRoot:
      if (currentDriveRoot_ != nullptr) {
        walked[0] = currentDriveRoot_;
        climbs = 0;
      } else {
        PathHandle root(FileDescriptor(TEMP_FAILURE_RETRY(::open("/", kDirectoryHandle))));
        if (!root.isOpen()) return foundNameFailure();
        walked[0] = share(std::move(root));
      }
      break;
    case DosName::Start::kCurrentDirectory:
      walked[0] = startDirectory_;
      if (currentDriveRoot_ != nullptr) climbs = depthOnDrive_;
      break;
  }
  for (std::size_t i = 0; i < within; ++i) {
    std::string_view component = parsed.components[i];
    if (component == ".") continue;
    if (component == "..") {
      if (walked.size() > 1) {
        walked.pop_back();
      } else if (climbs == 0) {
        return kPathNotFound;
      } else {
        PathHandle parent;
        if (int error = duplicate(*walked[0], &parent)) return error;
        if (int error = enterParent(&parent, walk)) return error;
        walked[0] = share(std::move(parent));
        if (climbs > 0) --climbs;
      }
      continue;
    }
    PathHandle next;
    if (int error = enterDirectory(*walked.back(), &next, component, true, &walk)) {
      return error;
    }
    walked.push_back(share(std::move(next)));
  }
  result.directory = walked.back();
  if (within > 0) {
    // The older of the two goes.
    walked_[1] = std::move(walked_[0]);
    walked_[0] = WalkedDirectory{std::move(key), result.directory, walk.links};
  }
  if (int error = resolveEntry(&result, true, &walk)) return error;
  *resolved = std::move(result);
  return kOk;
}

int NameResolver::resolveHostPath(std::string_view path, ResolvedName* resolved) {
  if (startFailure_ != kOk) return startFailure_;
  // The host would end the path at a NUL and reach another file.
  if (path.empty() || path.find('\0') != std::string_view::npos) return kPathNotFound;
  auto [within, last] = splitLast(path);
  PathHandle directory;
  if (path.front() != '/') {
    if (int error = duplicate(*startDirectory_, &directory)) return error;
  }
  Walk walk{self_, asRoot() ? &refusal_ : nullptr, &mounts_, &boardAccount_};
  if (int error = walkHostPath(&directory, within, &walk)) return error;
  ResolvedName result;
  result.directory = share(std::move(directory));
  result.entry.assign(last.empty() ? std::string_view(".") : last);
  if (int error = resolveEntry(&result, false, &walk)) return error;
  *resolved = std::move(result);
  return kOk;
}

int NameResolver::checkReceivingDirectory(const ResolvedName& resolved) {
  if (!asRoot()) return kOk;
  const struct stat* st = resolved.directory->status();
  if (st == nullptr) return foundNameFailure();
  if (!othersMayWrite(st->st_mode)) return kOk;
  Walk walk{self_, &refusal_, &mounts_, &boardAccount_};
  return refuse(walk, RootRefusal::Reason::kWritable, hostPathOf(resolved.directory->get(), "."));
}
