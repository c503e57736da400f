// The program's files on Linux (host_files.h).
//
// Each DOS name is found component by component from a directory handle,
// links followed only when the effective user or root owns them; a run as
// root takes nothing that anyone but root can change (name_resolver-linux.cpp) and
// answers checkRootAlone from the same walk, creating nothing. Everything
// after works relative to the handle on the file's directory, so a directory
// swapped for a link during the run cannot redirect an open, a check, a
// replacement or its removal. errno is turned into the program's error
// numbers in host_errors.cpp only.
//
// Only regular files are opened: a name is first opened as a bare handle
// (O_PATH) and checked, then reopened through that handle, so a device or a
// FIFO under a BBS file's or a screen's name is refused without ever being
// opened; nothing is opened as a controlling terminal.
//
// A replacement is an unnamed file in the target's directory (O_TMPFILE)
// that gets a hidden name ('.korvalen-XXXXXX') only just before it is
// renamed over the target on commit; where the file system cannot make one,
// it is a file of that hidden name from the start. A target the walk did
// not find is never renamed over: whatever stands at its name by the commit
// (missed by a lookup that failed, or come since) stays, and the commit
// fails. It has the permission
// bits (never set-id or sticky) and, where allowed, the owner of the screen
// the walk found and checked. A named replacement is registered for removal
// by an interrupt (interrupts.h) in the same step that creates it, and
// removed when dropped. A target that is an allowed link is replaced where
// it points, in the directory it points into. The start-up check removes
// hidden replacements older than an hour that an ended run left in the
// screen's directory, if they are this account's; younger ones may be
// another run's, going on now.
//
// Where the screen's directory takes no new file (permission denied, or a
// read-only file system) but the screen exists and opens for writing, the
// screen is rewritten in place instead: opened as the start-up check opens
// it (the regular file the walk found, never created), emptied only by the
// write that brings the whole new screen, and flushed to disk on commit.
// The start-up check accepts that set-up, but for a screen with a second
// name (a hard link), which may be anyone's who could link it there and is
// never rewritten so. A failure while writing then leaves the screen
// holding the bytes written so far; every other case keeps the replacement.
//
// The run's own files (file_system.h) are known by device and inode, and by
// the directory (device and inode) and entry where the lookup of their name
// met them first (a link there, if one was followed): a host path that ends
// at an entry of that directory equal to that one without regard to case
// would be taken for the file on the next run, and is refused too.
#include "host/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "host/drive_report.h"
#include "host/file_descriptor-posix.h"
#include "host/host_errors.h"
#include "host/interrupts-posix.h"
#include "host/name_resolver-linux.h"
#include "util/ascii_case.h"

namespace {

// A file by the host's identity; inode 0 is none.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// A file the run opened for reading or a screen it replaced (the old file
// or the new one), under the name it was given, with the place where that
// name's lookup found it.
struct RunFile {
  std::string name;
  FileIdentity file;
  EntryPlace place;
  // Why its identity or place could not be had (0: both known): no host
  // path can then be told apart from it, and every one is refused.
  int unknown = 0;
};

// The folders that took a committed replacement, each once: a rename is on
// disk only once its folder is, so until they are synced a crash can bring
// the old file back.
class ReplacedFolders {
 public:
  void add(const SharedHandle& folder);
  // Syncs each folder added since the last sync, once.
  [[nodiscard]] int sync();

 private:
  std::vector<std::pair<FileIdentity, SharedHandle>> folders_;
};

}  // namespace

// The host's files on Linux (host_files.h).
class LinuxFileSystem : public FileSystem {
 public:
  explicit LinuxFileSystem(DriveLookup drives) : names_(std::move(drives)) {
    // What a run as root makes, root alone may write, whatever umask it was
    // given: the next run takes only such files (name_resolver-linux.cpp).
    if (names_.asRoot()) ::umask(::umask(0) | S_IWGRP | S_IWOTH);
  }

  int openForReading(std::string_view name, std::unique_ptr<InputFile>* file) override;
  int prepareScreen(std::string_view name) override;
  int createReplacement(std::string_view name, std::unique_ptr<OutputFile>* file) override;
  // A host path is resolved without DOS treatment (NameResolver::resolveHostPath);
  // nothing checked it at start-up, so stale replacements are removed here.
  int createHostReplacement(std::string_view hostPath, std::unique_ptr<OutputFile>* file,
                            std::string* ownFile) override;
  int checkRootAlone(std::string_view name, FileUse use) override;
  int checkRootAloneHostPath(std::string_view hostPath) override;
  const RootRefusal* rootRefusal() const override { return names_.refusal(); }
  NameReport reportOn(char letter) override;
  int syncReplacedFolders() override { return replacedFolders_.sync(); }

 private:
  // Remembers the file `file` as `name`, found where `resolved` says;
  // `unknown` is why its identity could not be had, 0 when it was.
  void remember(std::string_view name, FileIdentity file, const ResolvedName& resolved,
                int unknown = 0);
  // Into `*found`, the remembered file that `resolved` is, or whose name its
  // entry would stand in for; nullptr for none. Fails, with the error, where
  // an identity or a place either side could not be had: that is no proof
  // of another file.
  int runFileAt(const ResolvedName& resolved, const RunFile** found) const;

  // Removes stale replacements from the directory `resolved` found, once a
  // run for each directory: both screens often share one.
  void removeStaleReplacementsOnce(const ResolvedName& resolved);

  NameResolver names_;
  std::vector<RunFile> runFiles_;
  ReplacedFolders replacedFolders_;
  std::vector<FileIdentity> cleanedFolders_;
};

using error_number::errorNumberFromErrno;
using error_number::kOk;
using error_number::Operation;

namespace {

constexpr std::size_t kReplacementNameLength = kReplacementPrefix.size() + 6;

int failure(Operation operation) {
  return errorNumberFromErrno(errno, operation);
}

// A failure on a file already found, which no errno makes absent.
int foundFailure(Operation operation) {
  return error_number::errorNumberForFoundFile(errno, operation);
}

FileIdentity identityIn(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// The identity of the open file `fd` into `*identity`, or the error that kept it.
int identityOf(int fd, FileIdentity* identity) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return foundFailure(Operation::kOpen);
  *identity = identityIn(st);
  return kOk;
}

std::string handlePath(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

class LinuxInputFile : public InputFile {
 public:
  // `checked` is the file's status as the walk found it, a moment before it
  // was opened: its length then is the length read, which saves an fstat.
  LinuxInputFile(FileDescriptor fd, const struct stat& checked)
      : fd_(std::move(fd)),
        length_(static_cast<std::uint64_t>(checked.st_size)),
        // A file with a block stored for each byte has no hole to look for,
        // which saves the four seeks of a look for each file read.
        mayHaveHoles_(static_cast<std::uint64_t>(checked.st_blocks) * 512 <
                      static_cast<std::uint64_t>(checked.st_size)) {}
  int read(std::span<std::uint8_t> into, std::size_t* count) override {
    *count = 0;
    while (true) {
      ssize_t n = ::read(fd_.get(), into.data(), into.size());
      if (n >= 0) {
        *count = static_cast<std::size_t>(n);
        return kOk;
      }
      if (errno != EINTR) return failure(Operation::kRead);
    }
  }
  int length(std::uint64_t* bytes) override {
    *bytes = length_;
    return kOk;
  }
  // Nothing of a file only read can be lost on closing it: an interrupted
  // close has closed the descriptor all the same (Linux never keeps it).
  int close() override {
    return ::close(fd_.release()) == 0 || errno == EINTR ? kOk : failure(Operation::kClose);
  }
  int dataStretch(std::uint64_t offset, std::uint64_t* dataStart, std::uint64_t* dataEnd) override {
    if (!mayHaveHoles_) return InputFile::dataStretch(offset, dataStart, dataEnd);
    off_t here = ::lseek(fd_.get(), 0, SEEK_CUR);
    if (here < 0) return failure(Operation::kRead);
    off_t start = ::lseek(fd_.get(), static_cast<off_t>(offset), SEEK_DATA);
    if (start < 0 && errno == ENXIO) {  // nothing stored from there on
      *dataStart = *dataEnd = kNoData;
      return kOk;
    }
    if (start < 0 && errno == EINVAL) {  // a file system that keeps no holes
      *dataStart = offset;
      *dataEnd = kNoData;
      return kOk;
    }
    if (start < 0) return failure(Operation::kRead);
    off_t end = ::lseek(fd_.get(), start, SEEK_HOLE);
    if (end < 0 || ::lseek(fd_.get(), here, SEEK_SET) < 0) return failure(Operation::kRead);
    *dataStart = static_cast<std::uint64_t>(start);
    *dataEnd = static_cast<std::uint64_t>(end);
    return kOk;
  }
  int seek(std::uint64_t offset) override {
    if (::lseek(fd_.get(), static_cast<off_t>(offset), SEEK_SET) < 0) {
      return failure(Operation::kRead);
    }
    return kOk;
  }

 private:
  FileDescriptor fd_;
  std::uint64_t length_;
  bool mayHaveHoles_;
};

// Opens the regular file a resolved name found, with `flags`, through its
// O_PATH handle: the file that was checked is the file opened, and nothing
// that is not a regular file (a directory, a device, a FIFO) is opened at
// all. Where /proc cannot reopen the handle, the name is opened without
// following a link or waiting, and must still be the file checked.
int openRegularFile(const ResolvedName& name, int flags, FileDescriptor* fd) {
  if (!name.file.isOpen()) return error_number::kFileNotFound;
  const struct stat& checked = name.fileStatus;
  if (!S_ISREG(checked.st_mode)) return error_number::kAccessDenied;
  Operation operation = (flags & O_ACCMODE) == O_RDONLY ? Operation::kOpen : Operation::kCreate;
  fd->reset(TEMP_FAILURE_RETRY(
      ::open(handlePath(name.file.get()).c_str(), flags | O_NOCTTY | O_CLOEXEC)));
  if (fd->isOpen()) return kOk;
  if (errno != ENOENT) return failure(operation);
  fd->reset(TEMP_FAILURE_RETRY(::openat(name.directory->get(), name.entry.c_str(),
                                        flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)));
  if (!fd->isOpen()) return foundFailure(operation);
  struct stat opened;
  if (::fstat(fd->get(), &opened) != 0 || opened.st_dev != checked.st_dev ||
      opened.st_ino != checked.st_ino) {
    fd->reset();
    return error_number::kAccessDenied;
  }
  ::fcntl(fd->get(), F_SETFL, ::fcntl(fd->get(), F_GETFL) & ~O_NONBLOCK);
  return kOk;
}

// A replacement gets the permissions of the screen the walk found and
// checked (`name.file`, never whatever holds its name by now) and, where
// this process may give them, its owner and group, so the screens stay with
// the user who had them (as root, that is root: name_resolver-linux.cpp).
// Set-id and sticky bits are never carried over: a bulletin is no program.
// A new file gets the usual permissions under the umask.
int takeOverAttributes(int fd, const ResolvedName& name) {
  if (!name.file.isOpen()) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return ::fchmod(fd, 0666 & ~mask) == 0 ? kOk : failure(Operation::kCreate);
  }
  const struct stat& st = name.fileStatus;
  if (::fchown(fd, st.st_uid, st.st_gid) != 0 && errno != EPERM) {
    return failure(Operation::kCreate);
  }
  return ::fchmod(fd, st.st_mode & 0777) == 0 ? kOk : failure(Operation::kCreate);
}

// A fresh hidden name; the exclusive create or link that uses it tells
// whether it is free.
std::string replacementName() {
  static std::uint64_t counter = 0;
  // Asked once: the run never forks, and a name taken is tried again.
  static const auto kPid = static_cast<std::uint64_t>(::getpid());
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t x = static_cast<std::uint64_t>(now.tv_nsec) ^
                    (static_cast<std::uint64_t>(now.tv_sec) << 20) ^ (kPid << 40) ^
                    (++counter * 0x9E3779B97F4A7C15u);
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9u;
  x ^= x >> 27;
  static constexpr char kDigits[] =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string name(kReplacementPrefix);
  for (int i = 0; i < 6; ++i, x /= 62)
    name.push_back(kDigits[x % 62]);
  return name;
}

// Gives the unnamed file `fd` the hidden name `*name` in `directory`.
int linkUnnamed(int fd, int directory, std::string* name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    *name = replacementName();
    if (::linkat(fd, "", directory, name->c_str(), AT_EMPTY_PATH) == 0) return kOk;
    if (errno == ENOENT || errno == EPERM) {
      // Linking a handle directly takes a privilege; through /proc it does not.
      if (::linkat(AT_FDCWD, handlePath(fd).c_str(), directory, name->c_str(), AT_SYMLINK_FOLLOW) ==
          0) {
        return kOk;
      }
    }
    if (errno != EEXIST) return failure(Operation::kClose);
  }
  return error_number::kAccessDenied;
}

// Writes all of `bytes` at `fd`'s position, or fails.
int writeAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure(Operation::kWrite);
    }
    // A file system that takes nothing and reports no error is full.
    if (n == 0) return error_number::kDiskWriteError;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return kOk;
}

// Puts entry `from` of `directory` in the place of its entry `to`. Where the
// walk found no `to` (`replaces` false), none may stand there now: one that
// does was missed by a lookup that failed, or came since, and is never
// replaced unseen.
int putInPlace(int directory, const std::string& from, const std::string& to, bool replaces) {
  if (replaces) return ::renameat(directory, from.c_str(), directory, to.c_str());
  if (::renameat2(directory, from.c_str(), directory, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL) return -1;
  // A file system without RENAME_NOREPLACE: a second name is refused where
  // one stands, as the rename would be.
  if (::linkat(directory, from.c_str(), directory, to.c_str(), 0) != 0) return -1;
  return ::unlinkat(directory, from.c_str(), 0);
}

class LinuxOutputFile : public OutputFile {
 public:
  LinuxOutputFile(FileDescriptor fd, SharedHandle directory, std::string temporary,
                  std::string target, ReplacedFolders* replacedFolders, bool replaces)
      : fd_(std::move(fd)),
        directory_(std::move(directory)),
        temporary_(std::move(temporary)),
        target_(std::move(target)),
        replacedFolders_(replacedFolders),
        replaces_(replaces) {}
  ~LinuxOutputFile() override {
    fd_.reset();
    if (!committed_ && !temporary_.empty()) {
      ::unlinkat(directory_->get(), temporary_.c_str(), 0);
      forgetPendingFile();
    }
  }
  int write(std::span<const std::uint8_t> bytes) override { return writeAll(fd_.get(), bytes); }
  int commit() override {
    // On disk before it takes the old screen's place, so a crash cannot
    // leave an empty screen where a good one stood.
    if (TEMP_FAILURE_RETRY(::fsync(fd_.get())) != 0) return failure(Operation::kWrite);
    if (temporary_.empty()) {
      InterruptsHeld held;
      std::string name;
      if (int error = linkUnnamed(fd_.get(), directory_->get(), &name)) return error;
      temporary_ = std::move(name);
      setPendingFile(directory_->get(), temporary_.c_str());
    }
    // Flushed already: an interrupted close has lost nothing, and has closed.
    if (::close(fd_.release()) != 0 && errno != EINTR) return failure(Operation::kClose);
    if (putInPlace(directory_->get(), temporary_, target_, replaces_) != 0) {
      return failure(Operation::kClose);
    }
    committed_ = true;
    forgetPendingFile();
    if (replacedFolders_ != nullptr) replacedFolders_->add(directory_);
    return kOk;
  }
  // Drops the file without a commit, as going does, but tells whether its
  // name went too: a probe left behind is a fault of the check that made it.
  int discard() {
    fd_.reset();
    if (committed_ || temporary_.empty()) return kOk;
    int removed = TEMP_FAILURE_RETRY(::unlinkat(directory_->get(), temporary_.c_str(), 0));
    int error = removed == 0 ? kOk : foundFailure(Operation::kCreate);
    forgetPendingFile();
    temporary_.clear();
    return error;
  }

 private:
  FileDescriptor fd_;
  SharedHandle directory_;
  std::string temporary_;  // empty while the file has no name
  std::string target_;
  ReplacedFolders* replacedFolders_;  // null for a probe, never committed
  bool replaces_;                     // the walk found a file at the target
  bool committed_ = false;
};

void ReplacedFolders::add(const SharedHandle& folder) {
  FileIdentity identity;
  // A folder that cannot be told from the others is synced on its own.
  if (const struct stat* status = folder->status()) {
    identity = identityIn(*status);
    for (const auto& [known, fd] : folders_) {
      if (known == identity) return;
    }
  }
  folders_.emplace_back(identity, folder);
}

int ReplacedFolders::sync() {
  for (const auto& [identity, folder] : folders_) {
    // The walk's handle may be O_PATH, which fsync does not take.
    FileDescriptor readable(
        TEMP_FAILURE_RETRY(::openat(folder->get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
    if (!readable.isOpen()) return failure(Operation::kWrite);
    if (TEMP_FAILURE_RETRY(::fsync(readable.get())) != 0) return failure(Operation::kWrite);
  }
  folders_.clear();
  return kOk;
}

// A screen rewritten where it stands, for a directory that takes no new
// file: opened without emptying it, so the old bytes stay until the first
// write brings the new ones, which the run hands over whole. A failure
// after that leaves the screen holding what was written; there is no
// replacement to drop and nothing to remove. From the emptying to the last
// byte written interrupts wait, so one cannot leave the screen empty or
// torn: it ends the run once the new screen is whole.
class InPlaceOutputFile : public OutputFile {
 public:
  explicit InPlaceOutputFile(FileDescriptor fd) : fd_(std::move(fd)) {}
  int write(std::span<const std::uint8_t> bytes) override {
    InterruptsHeld held;
    if (!emptied_) {
      if (TEMP_FAILURE_RETRY(::ftruncate(fd_.get(), 0)) != 0) return failure(Operation::kWrite);
      emptied_ = true;
    }
    return writeAll(fd_.get(), bytes);
  }
  int commit() override {
    if (TEMP_FAILURE_RETRY(::fsync(fd_.get())) != 0) return failure(Operation::kWrite);
    // Flushed already: an interrupted close has lost nothing, and has closed.
    return ::close(fd_.release()) == 0 || errno == EINTR ? kOk : failure(Operation::kClose);
  }
  bool rewritesInPlace() const override { return true; }

 private:
  FileDescriptor fd_;
  bool emptied_ = false;
};

// Whether a failed create means the directory takes no new file at all
// (its permissions, or a read-only file system), rather than a fault.
bool refusesNewFiles(int hostErrno) {
  return hostErrno == EACCES || hostErrno == EPERM || hostErrno == EROFS;
}

// Starts the replacement of the screen `name` resolved to: unnamed where the
// file system allows, else under a fresh hidden name registered for removal.
// `*refused` tells whether it failed because the directory takes no new file;
// `*made`, when asked for, is the new file's identity, which it keeps as the
// screen.
int createReplacementFile(const ResolvedName& name, ReplacedFolders* replacedFolders,
                          std::unique_ptr<LinuxOutputFile>* file, bool* refused,
                          FileIdentity* made = nullptr, int* unknown = nullptr) {
  *refused = false;
  const SharedHandle& directory = name.directory;
  FileDescriptor fd(
      TEMP_FAILURE_RETRY(::openat(directory->get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)));
  struct stat st;
  // The name is given through /proc at commit, so without it the file
  // could never be named.
  if (fd.isOpen() && ::lstat(handlePath(fd.get()).c_str(), &st) != 0) fd.reset();
  std::string temporary;
  if (!fd.isOpen()) {
    InterruptsHeld held;
    for (int attempt = 0; attempt < 100 && !fd.isOpen(); ++attempt) {
      temporary = replacementName();
      fd.reset(TEMP_FAILURE_RETRY(
          ::openat(directory->get(), temporary.c_str(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600)));
      if (!fd.isOpen() && errno != EEXIST) {
        *refused = refusesNewFiles(errno);
        return failure(Operation::kCreate);
      }
    }
    if (!fd.isOpen()) return error_number::kAccessDenied;
    setPendingFile(directory->get(), temporary.c_str());
  }
  int raw = fd.get();
  // Dropped on a failure below, so a named file goes again.
  auto output = std::make_unique<LinuxOutputFile>(std::move(fd), directory, temporary, name.entry,
                                                  replacedFolders, name.file.isOpen());
  if (int error = takeOverAttributes(raw, name)) return error;
  if (made != nullptr) *unknown = identityOf(raw, made);
  *file = std::move(output);
  return kOk;
}

// Removes what runs that ended without cleaning up (a power cut, SIGKILL)
// left in `directory`: hidden replacements older than an hour, and only
// this account's own; another's in a shared directory is no run's of ours.
// A listing that fails leaves them for the next run.
void removeStaleReplacements(int directory) {
  int failed = 0;
  std::time_t now = std::time(nullptr);
  for (const std::string& name : listDirectory(directory, &failed)) {
    if (name.size() != kReplacementNameLength || !name.starts_with(kReplacementPrefix)) continue;
    struct stat st;
    if (::fstatat(directory, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        st.st_mtime + kStaleReplacementSeconds < now) {
      ::unlinkat(directory, name.c_str(), 0);
    }
  }
}

// Refuses (access denied) the file `name` found where it has another name
// besides, a hard link that whoever may write that other directory can have
// made: rewriting it in place would change that name's file too. Its names
// are counted as the walk checked it.
int checkSingleName(const ResolvedName& name) {
  return name.fileStatus.st_nlink > 1 ? error_number::kAccessDenied : kOk;
}

// The screen to write: an existing regular file, or nothing yet where an
// ordinary name (not a link that points nowhere) can make one.
int screenTarget(const ResolvedName& name) {
  if (name.file.isOpen())
    return S_ISREG(name.fileStatus.st_mode) ? kOk : error_number::kAccessDenied;
  return name.throughLink ? error_number::kPathNotFound : kOk;
}

}  // namespace

void LinuxFileSystem::remember(std::string_view name, FileIdentity file,
                               const ResolvedName& resolved, int unknown) {
  // A lookup of the name meets its own last component first: a link there
  // is what another entry of that name would stand in for.
  EntryPlace place =
      resolved.throughLink ? resolved.linkPlace : entryPlace(*resolved.directory, resolved.entry);
  // A place not had holds inode 0 (entryPlace).
  if (unknown == kOk && place.inode == 0) unknown = error_number::plainFault(Operation::kOpen);
  runFiles_.push_back({std::string(name), file, std::move(place), unknown});
}

int LinuxFileSystem::runFileAt(const ResolvedName& resolved, const RunFile** found) const {
  *found = nullptr;
  FileIdentity file;
  if (resolved.file.isOpen()) file = identityIn(resolved.fileStatus);
  EntryPlace place = entryPlace(*resolved.directory, resolved.entry);
  if (place.inode == 0) return error_number::plainFault(Operation::kOpen);
  for (const RunFile& runFile : runFiles_) {
    if (runFile.unknown != kOk) return runFile.unknown;
    if (file.inode != 0 && file == runFile.file) {
      *found = &runFile;
      return kOk;
    }
    // The DOS lookup takes an exact name first, else the first entry equal
    // to it without regard to case: any such entry may be taken for it.
    if (place.device == runFile.place.device && place.inode == runFile.place.inode &&
        sameIgnoringAsciiCase(place.entry, runFile.place.entry)) {
      *found = &runFile;
      return kOk;
    }
  }
  return kOk;
}

void LinuxFileSystem::removeStaleReplacementsOnce(const ResolvedName& resolved) {
  // A folder that cannot be told from the others is cleaned each time.
  if (const struct stat* status = resolved.directory->status()) {
    FileIdentity folder = identityIn(*status);
    if (std::find(cleanedFolders_.begin(), cleanedFolders_.end(), folder) !=
        cleanedFolders_.end()) {
      return;
    }
    cleanedFolders_.push_back(folder);
  }
  removeStaleReplacements(resolved.directory->get());
}

int LinuxFileSystem::openForReading(std::string_view name, std::unique_ptr<InputFile>* file) {
  ResolvedName resolved;
  if (int error = names_.resolve(name, &resolved)) return error;
  FileDescriptor fd;
  if (int error = openRegularFile(resolved, O_RDONLY, &fd)) return error;
  remember(name, identityIn(resolved.fileStatus), resolved);
  *file = std::make_unique<LinuxInputFile>(std::move(fd), resolved.fileStatus);
  return kOk;
}

int LinuxFileSystem::prepareScreen(std::string_view name) {
  ResolvedName resolved;
  if (int error = names_.resolve(name, &resolved)) return error;
  if (int error = names_.checkReceivingDirectory(resolved)) return error;
  if (int error = screenTarget(resolved)) return error;
  FileDescriptor fd;
  if (resolved.file.isOpen()) {
    if (int error = openRegularFile(resolved, O_WRONLY, &fd)) return error;
  } else {
    // Made here and only here: whatever took the name since it was looked
    // at (a link, say) is refused rather than followed.
    fd.reset(TEMP_FAILURE_RETRY(
        ::openat(resolved.directory->get(), resolved.entry.c_str(),
                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666)));
    if (!fd.isOpen()) return failure(Operation::kCreate);
  }
  fd.reset();
  removeStaleReplacementsOnce(resolved);
  std::unique_ptr<LinuxOutputFile> probe;
  bool refused = false;
  int error = createReplacementFile(resolved, nullptr, &probe, &refused);
  if (error == kOk) return probe->discard();
  // The existing screen was just opened for writing, so it can be rewritten
  // in place where its directory takes no replacement; but not a file with
  // a second name, which may be anyone's who could link it there.
  if (refused && resolved.file.isOpen()) return checkSingleName(resolved);
  return error;
}

int LinuxFileSystem::createReplacement(std::string_view name, std::unique_ptr<OutputFile>* file) {
  ResolvedName resolved;
  if (int error = names_.resolve(name, &resolved)) return error;
  if (int error = names_.checkReceivingDirectory(resolved)) return error;
  if (int error = screenTarget(resolved)) return error;
  // The screen as it was, where other names (hard links) keep its bytes
  // after it is replaced; with none, it goes, and its inode may be reused.
  if (resolved.file.isOpen() && resolved.fileStatus.st_nlink > 1) {
    remember(name, identityIn(resolved.fileStatus), resolved);
  }
  bool refused = false;
  FileIdentity made;
  int unknown = kOk;
  std::unique_ptr<LinuxOutputFile> replacement;
  int error =
      createReplacementFile(resolved, &replacedFolders_, &replacement, &refused, &made, &unknown);
  if (error == kOk) {
    remember(name, made, resolved, unknown);
    *file = std::move(replacement);
    return kOk;
  }
  if (!refused || !resolved.file.isOpen()) return error;
  if (int single = checkSingleName(resolved)) return single;
  // Opened as the start-up check opened it: the regular file the walk
  // found, never created, never a link the walk would not follow.
  FileDescriptor fd;
  if (openRegularFile(resolved, O_WRONLY, &fd) != kOk) return error;
  remember(name, identityIn(resolved.fileStatus), resolved);
  *file = std::make_unique<InPlaceOutputFile>(std::move(fd));
  return kOk;
}

int LinuxFileSystem::createHostReplacement(std::string_view hostPath,
                                           std::unique_ptr<OutputFile>* file,
                                           std::string* ownFile) {
  ResolvedName resolved;
  if (int error = names_.resolveHostPath(hostPath, &resolved)) return error;
  if (int error = names_.checkReceivingDirectory(resolved)) return error;
  if (int error = screenTarget(resolved)) return error;
  const RunFile* runFile = nullptr;
  if (int error = runFileAt(resolved, &runFile)) return error;
  if (runFile != nullptr) {
    *ownFile = runFile->name;
    return error_number::kRunsOwnFile;
  }
  removeStaleReplacementsOnce(resolved);
  // Never rewritten in place: a reader of this file must never see it torn.
  bool refused = false;
  std::unique_ptr<LinuxOutputFile> replacement;
  if (int error = createReplacementFile(resolved, &replacedFolders_, &replacement, &refused)) {
    return error;
  }
  *file = std::move(replacement);
  return kOk;
}

// Resolving creates nothing; as root it meets the rule on the way. Anyone
// else has nothing to check and makes no call.
int LinuxFileSystem::checkRootAlone(std::string_view name, FileUse use) {
  if (!names_.asRoot()) return kOk;
  ResolvedName resolved;
  int error = names_.resolve(name, &resolved);
  if (error == kOk && use == FileUse::kReplace) error = names_.checkReceivingDirectory(resolved);
  return error == error_number::kRootRefused ? error : kOk;
}

int LinuxFileSystem::checkRootAloneHostPath(std::string_view hostPath) {
  if (!names_.asRoot()) return kOk;
  ResolvedName resolved;
  int error = names_.resolveHostPath(hostPath, &resolved);
  if (error == kOk) error = names_.checkReceivingDirectory(resolved);
  return error == error_number::kRootRefused ? error : kOk;
}

NameReport LinuxFileSystem::reportOn(char letter) {
  std::string start;
  if (char* folder = ::getcwd(nullptr, 0)) {
    start = folder;
    std::free(folder);
  }
  return nameReport(std::move(start), names_.startsOnAMappedDrive(), letter);
}

std::unique_ptr<FileSystem> makeHostFileSystem(DriveLookup drives, HostFileOptions) {
  return std::make_unique<LinuxFileSystem>(std::move(drives));
}
