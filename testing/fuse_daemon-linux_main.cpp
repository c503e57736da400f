// korvalen-test-fuse MOUNTPOINT LOG UID (answer|silent): a FUSE file system
// for the tests of a run as root, mounted the way another local user's
// daemon is (fusermount3 with user_allow_other in /etc/fuse.conf): with
// allow_other, and the kernel's user_id that of account UID, whose real user
// id the daemon takes before it mounts (libfuse gives the kernel getuid()).
// Every entry reports what would pass a check of owner and mode alone: root's,
// writable by root alone, one link each; the root directory holds a board's
// files and screens. With "answer" it answers every request; with "silent"
// it never answers one, as a daemon that holds whoever asks. Either way each
// request is logged to LOG (one line with its operation) before anything
// else, so a test can tell that none came. It runs in the foreground until
// it is unmounted or killed.
#define FUSE_USE_VERSION 31
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr const char* kFiles[] = {"SFNODE.DAT",   "SFSYSTEM.DAT", "SFUSERS.DAT",
                                  "KORVALEN.CFG", "BULLET1.BBS",  "BULLET1.CLR"};

std::string logPath;
bool silent = false;

// Logs `operation`, then in silent mode never returns.
void request(std::string_view operation) {
  int fd = ::open(logPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) {
    std::string line(operation);
    line.push_back('\n');
    ssize_t written = ::write(fd, line.data(), line.size());
    (void)written;
    ::close(fd);
  }
  while (silent)
    ::pause();
}

bool isFile(const char* path) {
  for (const char* name : kFiles) {
    if (path[0] == '/' && std::strcmp(path + 1, name) == 0) return true;
  }
  return false;
}

int getAttributes(const char* path, struct stat* st, fuse_file_info*) {
  request("getattr");
  std::memset(st, 0, sizeof *st);
  st->st_nlink = 1;
  if (std::strcmp(path, "/") == 0) {
    st->st_mode = S_IFDIR | 0755;
    return 0;
  }
  if (!isFile(path)) return -ENOENT;
  st->st_mode = S_IFREG | 0644;
  return 0;
}

int readDirectory(const char*, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
                  fuse_readdir_flags) {
  request("readdir");
  fill(buffer, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  fill(buffer, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  for (const char* name : kFiles)
    fill(buffer, name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  return 0;
}

int openFile(const char* path, fuse_file_info*) {
  request("open");
  return isFile(path) ? 0 : -ENOENT;
}

int readFile(const char*, char*, size_t, off_t, fuse_file_info*) {
  request("read");
  return 0;
}

int accessFile(const char*, int) {
  request("access");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 ||
      (std::string_view(argv[4]) != "answer" && std::string_view(argv[4]) != "silent")) {
    std::fputs("usage: korvalen-test-fuse MOUNTPOINT LOG UID answer|silent\n", stderr);
    return 2;
  }
  logPath = argv[2];
  silent = std::string_view(argv[4]) == "silent";
  uid_t uid = static_cast<uid_t>(std::strtoul(argv[3], nullptr, 10));
  // The real user id is the one the kernel records as the mount's user_id;
  // the effective one stays root's, which mounts without fusermount3.
  if (::setresuid(uid, 0, 0) != 0) {
    std::perror("setresuid");
    return 1;
  }
  fuse_operations operations{};
  operations.getattr = getAttributes;
  operations.readdir = readDirectory;
  operations.open = openFile;
  operations.read = readFile;
  operations.access = accessFile;
  char program[] = "korvalen-test-fuse";
  char foreground[] = "-f";
  char single[] = "-s";
  char option[] = "-o";
  char options[] = "allow_other";
  char* fuseArguments[] = {program, foreground, single, option, options, argv[1], nullptr};
  return fuse_main(6, fuseArguments, &operations, nullptr);
}
