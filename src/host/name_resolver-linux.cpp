#include "host/name_resolver.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "host/host_errors.h"

using error_number::kFileNotFound;
using error_number::kOk;
using error_number::kPathNotFound;

namespace {

// As many links as the host follows in one path before it gives up.
constexpr int kMaxLinks = 40;
constexpr int kDirectoryHandle = O_PATH | O_DIRECTORY | O_CLOEXEC;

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

bool ownedBy(int fd, uid_t owner) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && st.st_uid == owner;
}

// A link is the effective user's own, or root's, or nobody's to follow: a
// link planted by another user cannot send this process anywhere. Root
// follows a link only in root's own directory, since a root-owned link can
// be hard-linked into anyone's and stays root's there.
bool mayFollow(const struct stat& link, int holder) {
  uid_t self = ::geteuid();
  if (link.st_uid != 0 && link.st_uid != self) return false;
  return self != 0 || ownedBy(holder, 0);
}

// A regular file with more than one name, owned by someone other than the
// directory it was found in: where the host allows it, anyone may hard-link
// a file they cannot read into their own directory, so as root it is taken
// as no file of that directory's. For anyone else the kernel's permissions
// still guard its bytes.
bool foreignHardLink(const struct stat& file, int holder) {
  return ::geteuid() == 0 && S_ISREG(file.st_mode) && file.st_nlink > 1 &&
         !ownedBy(holder, file.st_uid);
}

// Whether an entry that is no link was put in `holder` by someone root may
// take it from: as root, only the directory's owner's own entry, or any
// entry of a directory of root's that root alone may write. A file anyone
// may rename into a directory they can write keeps its owner, so another
// owner's entry there may have been moved in from a place its planter could
// not read. Anyone else gets no more than the kernel's permissions give.
bool placedByItsOwner(const struct stat& entry, int holder) {
  if (::geteuid() != 0) return true;
  struct stat directory;
  if (::fstat(holder, &directory) != 0) return false;
  if (entry.st_uid == directory.st_uid) return true;
  return directory.st_uid == 0 && (directory.st_mode & (S_IWGRP | S_IWOTH)) == 0;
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

int walkHostPath(FileDescriptor* directory, std::string_view path, int* links);

// Moves `*directory` into its subdirectory `name`, a link there followed
// under the link rule.
int enterDirectory(FileDescriptor* directory, std::string_view name, bool caseBlind, int* links) {
  FileDescriptor entry;
  std::string used;
  struct stat st;
  if (int error = openEntry(directory->get(), name, caseBlind, &entry, &used, &st)) {
    return error == kFileNotFound ? kPathNotFound : error;
  }
  if (S_ISLNK(st.st_mode)) {
    if (!mayFollow(st, directory->get()) || ++*links > kMaxLinks) return kPathNotFound;
    std::string target;
    if (int error = readLink(entry, &target)) return error;
    return walkHostPath(directory, target, links);
  }
  if (!S_ISDIR(st.st_mode) || !placedByItsOwner(st, directory->get())) return kPathNotFound;
  *directory = std::move(entry);
  return kOk;
}

// Walks host path `path` (a link's text) from `*directory`: '/' starts at
// the host's root, names are exact, '..' is the parent on the host.
int walkHostPath(FileDescriptor* directory, std::string_view path, int* links) {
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
      FileDescriptor parent(::openat(directory->get(), "..", kDirectoryHandle));
      if (!parent.isOpen()) return openFailure();
      *directory = std::move(parent);
      continue;
    }
    if (int error = enterDirectory(directory, component, false, links)) return error;
  }
  return kOk;
}

// Settles the last component: an allowed link there is followed to the
// directory it points into and the name it points at, until an entry that
// is no link, or none.
// An entry the owner rule refuses is not found for reading; for replacing,
// it is kept and marked.
int resolveEntry(ResolvedName* resolved, bool caseBlind, NameUse use, int* links) {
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
    if (!S_ISLNK(st.st_mode)) {
      if (foreignHardLink(st, resolved->directory.get())) return kFileNotFound;
      if (!placedByItsOwner(st, resolved->directory.get())) {
        if (use == NameUse::kReading) return kFileNotFound;
        resolved->placedByOther = true;
      }
      resolved->file = std::move(entry);
      return kOk;
    }
    if (!mayFollow(st, resolved->directory.get()) || ++*links > kMaxLinks) return kFileNotFound;
    if (!resolved->throughLink) {
      resolved->linkPlace = entryPlace(resolved->directory.get(), resolved->entry);
    }
    std::string target;
    if (int error = readLink(entry, &target)) return error;
    std::size_t slash = target.rfind('/');
    std::string_view within = slash == std::string::npos
                                  ? std::string_view()
                                  : std::string_view(target).substr(0, slash == 0 ? 1 : slash);
    std::string last = slash == std::string::npos ? target : target.substr(slash + 1);
    if (int error = walkHostPath(&resolved->directory, within, links)) return error;
    if (last.empty()) last = ".";
    if (last == "..") {
      FileDescriptor parent(::openat(resolved->directory.get(), "..", kDirectoryHandle));
      if (!parent.isOpen()) return openFailure();
      resolved->directory = std::move(parent);
      last = ".";
    }
    resolved->entry = std::move(last);
    resolved->throughLink = true;
    caseBlind = false;
  }
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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

int statEntryAsFound(int directory, std::string_view name, struct stat* st) {
  FileDescriptor entry;
  std::string used;
  return openEntry(directory, name, true, &entry, &used, st);
}

NameResolver::NameResolver(DriveLookup drives) : drives_(std::move(drives)) {
  startDirectory_.reset(::open(".", kDirectoryHandle));
  if (!startDirectory_.isOpen()) startFailure_ = directoryFailure();
  if (!startDirectory_.isOpen() || !drives_) return;
  // A directory missed for want of a descriptor leaves the drive unknown.
  auto noteFailure = [this] {
    if (int error = openFailure(); isResourceFailure(error)) startFailure_ = error;
  };
  struct Drive {
    FileDescriptor root;
    struct stat st;
  };
  std::vector<Drive> mapped;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::optional<std::string> path = drives_(letter);
    if (!path.has_value() || path->empty()) continue;
    Drive drive{FileDescriptor(::open(path->c_str(), kDirectoryHandle)), {}};
    if (!drive.root.isOpen()) noteFailure();
    if (drive.root.isOpen() && ::fstat(drive.root.get(), &drive.st) == 0) {
      mapped.push_back(std::move(drive));
    }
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
  for (int depth = 0; depth < 4096; ++depth) {
    for (Drive& drive : mapped) {
      if (sameFile(drive.st, here)) {
        currentDriveRoot_ = std::move(drive.root);
        depthOnDrive_ = depth;
        return;
      }
    }
    FileDescriptor parent(::openat(at.get(), "..", kDirectoryHandle));
    if (!parent.isOpen()) noteFailure();
    struct stat above;
    if (!parent.isOpen() || ::fstat(parent.get(), &above) != 0 || sameFile(above, here)) return;
    at = std::move(parent);
    here = above;
  }
}

int NameResolver::resolve(std::string_view name, ResolvedName* resolved, NameUse use) const {
  if (startFailure_ != kOk) return startFailure_;
  DosName parsed;
  if (int error = parseDosName(name, &parsed)) return error;
  // The directories walked through, for a DOS '..' to go back to; below the
  // first, '..' climbs on the host while `climbs` allows (-1: no limit).
  std::vector<FileDescriptor> walked(1);
  int climbs = -1;
  switch (parsed.start) {
    case DosName::Start::kDrive: {
      std::optional<std::string> path =
          drives_ ? drives_(parsed.drive) : std::optional<std::string>();
      if (!path.has_value() || path->empty()) return kPathNotFound;
      walked[0].reset(::open(path->c_str(), kDirectoryHandle));
      if (!walked[0].isOpen()) return directoryFailure();
      climbs = 0;
      break;
    }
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
  int links = 0;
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
        FileDescriptor parent(::openat(walked[0].get(), "..", kDirectoryHandle));
        if (!parent.isOpen()) return openFailure();
        walked[0] = std::move(parent);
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
    if (int error = enterDirectory(&next, component, true, &links)) return error;
    walked.push_back(std::move(next));
  }
  ResolvedName result;
  result.directory = std::move(walked.back());
  result.entry.assign(last);
  if (int error = resolveEntry(&result, true, use, &links)) return error;
  *resolved = std::move(result);
  return kOk;
}

int NameResolver::resolveHostPath(std::string_view path, ResolvedName* resolved,
                                  NameUse use) const {
  if (startFailure_ != kOk) return startFailure_;
  // The host would end the path at a NUL and reach another file.
  if (path.empty() || path.find('\0') != std::string_view::npos) return kPathNotFound;
  std::size_t slash = path.rfind('/');
  std::string_view within =
      slash == std::string_view::npos ? std::string_view() : path.substr(0, slash == 0 ? 1 : slash);
  std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  ResolvedName result;
  if (path.front() != '/') {
    if (!startDirectory_.isOpen()) return kPathNotFound;
    if (int error = duplicate(startDirectory_, &result.directory)) return error;
  }
  int links = 0;
  if (int error = walkHostPath(&result.directory, within, &links)) return error;
  result.entry.assign(last.empty() ? std::string_view(".") : last);
  if (int error = resolveEntry(&result, false, use, &links)) return error;
  *resolved = std::move(result);
  return kOk;
}
