#include "host/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "host/error_number.h"
#include "host/interrupts.h"

using error_number::errorNumberFromErrno;
using error_number::kOk;
using error_number::Operation;

namespace {

int failure(Operation operation) {
  return errorNumberFromErrno(errno, operation);
}

class PosixInputFile : public InputFile {
 public:
  explicit PosixInputFile(int fd) : fd_(fd) {}
  ~PosixInputFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  int read(std::span<std::uint8_t> into, std::size_t* count) override {
    *count = 0;
    while (true) {
      ssize_t n = ::read(fd_, into.data(), into.size());
      if (n >= 0) {
        *count = static_cast<std::size_t>(n);
        return kOk;
      }
      if (errno != EINTR) return failure(Operation::kRead);
    }
  }
  int length(std::uint64_t* bytes) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return failure(Operation::kRead);
    *bytes = static_cast<std::uint64_t>(st.st_size);
    return kOk;
  }
  int close() override {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? kOk : failure(Operation::kClose);
  }

 private:
  int fd_;
};

std::string directoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A replacement gets the target's permissions and, where this process may
// give them, its owner and group, so a run as root from cron does not take
// the screens away from the BBS's own user. A new file gets the usual
// permissions under the umask.
int takeOverAttributes(int fd, const std::string& target) {
  struct stat st;
  if (::stat(target.c_str(), &st) != 0) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return ::fchmod(fd, 0666 & ~mask) == 0 ? kOk : failure(Operation::kCreate);
  }
  if (::fchown(fd, st.st_uid, st.st_gid) != 0 && errno != EPERM) return failure(Operation::kCreate);
  return ::fchmod(fd, st.st_mode & 07777) == 0 ? kOk : failure(Operation::kCreate);
}

// A screen that is a symbolic link is replaced where the link points, so the
// link stays; a link that points nowhere names no file to replace.
int followLink(const std::string& path, std::string* target) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
    *target = path;
    return kOk;
  }
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return error_number::kPathNotFound;
  *target = real;
  std::free(real);
  return kOk;
}

class PosixOutputFile : public OutputFile {
 public:
  PosixOutputFile(int fd, std::string temporary, std::string target)
      : fd_(fd), temporary_(std::move(temporary)), target_(std::move(target)) {}
  ~PosixOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) {
      ::unlink(temporary_.c_str());
      setPendingFile(nullptr);
    }
  }
  int write(std::span<const std::uint8_t> bytes) override {
    while (!bytes.empty()) {
      ssize_t n = ::write(fd_, bytes.data(), bytes.size());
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
  int commit() override {
    // On disk before it takes the old screen's place, so a crash cannot
    // leave an empty screen where a good one stood.
    if (::fsync(fd_) != 0) return failure(Operation::kWrite);
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return failure(Operation::kClose);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return failure(Operation::kClose);
    committed_ = true;
    setPendingFile(nullptr);
    return kOk;
  }

 private:
  int fd_;
  std::string temporary_;
  std::string target_;
  bool committed_ = false;
};

// Creates a hidden temporary file beside `target`.
int createTemporary(const std::string& target, int* fd, std::string* temporary) {
  std::string pattern = directoryOf(target) + "/.korvalen-XXXXXX";
  *fd = ::mkstemp(pattern.data());
  if (*fd < 0) return failure(Operation::kCreate);
  setPendingFile(pattern.c_str());
  if (int error = takeOverAttributes(*fd, target)) {
    ::close(*fd);
    ::unlink(pattern.c_str());
    setPendingFile(nullptr);
    return error;
  }
  *temporary = std::move(pattern);
  return kOk;
}

// Opens `path` without waiting (a FIFO would block) and keeps it only when it
// is a regular file: a directory or a device under a BBS file's name cannot
// be opened, as on DOS, rather than failing at its first read.
int openRegularFile(const std::string& path, int flags, int* fd) {
  *fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (*fd < 0) return failure(Operation::kOpen);
  struct stat st;
  if (::fstat(*fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(*fd);
    return error_number::kAccessDenied;
  }
  ::fcntl(*fd, F_SETFL, ::fcntl(*fd, F_GETFL) & ~O_NONBLOCK);
  return kOk;
}

}  // namespace

int PosixFileSystem::resolveHostPath(std::string_view name, std::string* path) const {
  return resolveDosName(name, drives_, listHostDirectory, path);
}

int PosixFileSystem::resolveScreenPath(std::string_view name, std::string* path) const {
  std::string named;
  if (int error = resolveHostPath(name, &named)) return error;
  return followLink(named, path);
}

int PosixFileSystem::openForReading(std::string_view name, std::unique_ptr<InputFile>* file) {
  std::string path;
  if (int error = resolveHostPath(name, &path)) return error;
  int fd;
  if (int error = openRegularFile(path, O_RDONLY, &fd)) return error;
  *file = std::make_unique<PosixInputFile>(fd);
  return kOk;
}

int PosixFileSystem::checkWritable(std::string_view name) {
  std::string path;
  if (int error = resolveScreenPath(name, &path)) return error;
  int fd;
  if (int error = openRegularFile(path, O_WRONLY | O_CREAT, &fd)) return error;
  ::close(fd);
  std::string temporary;
  if (int error = createTemporary(path, &fd, &temporary)) return error;
  ::close(fd);
  ::unlink(temporary.c_str());
  setPendingFile(nullptr);
  return kOk;
}

int PosixFileSystem::createReplacement(std::string_view name, std::unique_ptr<OutputFile>* file) {
  std::string path;
  if (int error = resolveScreenPath(name, &path)) return error;
  int fd;
  std::string temporary;
  if (int error = createTemporary(path, &fd, &temporary)) return error;
  *file = std::make_unique<PosixOutputFile>(fd, std::move(temporary), std::move(path));
  return kOk;
}
