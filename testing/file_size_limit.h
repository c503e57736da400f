// A file size limit for this process and the runs it starts, while the object
// lives: a write past it fails with EFBIG, as on a full disk, rather than
// raising SIGXFSZ. The way to make a real file system refuse a write without
// mounting one.
//
// Windows has no such limit for a process, so there the tests that need one
// are skipped with kMissingReason.
#pragma once

#include <cstdint>

#ifdef _WIN32

class FileSizeLimit {
 public:
  static constexpr bool kAvailable = false;
  static constexpr const char* kMissingReason = "Windows has no file size limit for a process";
  explicit FileSizeLimit(std::uint64_t) {}
};

#else

#include <sys/resource.h>

#include <csignal>

class FileSizeLimit {
 public:
  static constexpr bool kAvailable = true;
  static constexpr const char* kMissingReason = "";
  explicit FileSizeLimit(std::uint64_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int);
};

#endif
