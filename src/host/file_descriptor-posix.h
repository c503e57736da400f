// FileDescriptor owns one open host file descriptor and closes it when it
// goes, so a directory handle held across a walk or a run cannot leak on an
// early return. It may be empty (-1); moving it hands the descriptor on.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <utility>

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  bool isOpen() const { return fd_ >= 0; }
  // Another descriptor on the same open file (closed on exec), so a handle
  // can be kept past its owner's; empty when the host refuses one.
  FileDescriptor duplicate() const { return FileDescriptor(::fcntl(fd_, F_DUPFD_CLOEXEC, 0)); }
  // Gives the descriptor up without closing it.
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};
