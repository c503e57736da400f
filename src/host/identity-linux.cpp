#include "host/identity.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <string_view>
#include <vector>

#include "files/error_number.h"
#include "host/file_descriptor.h"
#include "host/name_resolver.h"

namespace {

// The start directory's files that steer a run, in the order their owner
// is the one taken.
constexpr std::string_view kSteeringFiles[] = {"SFNODE.DAT", "KORVALEN.CFG"};

bool othersMayWrite(const struct stat& st) {
  return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// A file with a name elsewhere too may have been linked in from a place of
// its owner's by someone else; a directory's link count counts no names.
bool hasOtherNames(const struct stat& st) {
  return !S_ISDIR(st.st_mode) && st.st_nlink > 1;
}

// The user's groups from the user database, the primary one first.
bool userGroups(const passwd& user, std::vector<gid_t>* groups) {
  int count = 16;
  while (true) {
    groups->resize(static_cast<std::size_t>(count));
    int found = count;
    if (::getgrouplist(user.pw_name, user.pw_gid, groups->data(), &found) >= 0) {
      groups->resize(static_cast<std::size_t>(found));
      return true;
    }
    if (found <= count) return false;
    count = found;
  }
}

// Becomes `owner`'s user, for good.
IdentityChange become(const struct stat& owner) {
  uid_t uid = owner.st_uid;
  gid_t gid = owner.st_gid;
  std::vector<gid_t> groups;
  if (const passwd* user = ::getpwuid(uid)) {
    gid = user->pw_gid;
    if (!userGroups(*user, &groups)) return IdentityChange::kFailed;
  } else if (gid == 0) {
    return IdentityChange::kRootGroup;
  }
  // Groups first: once the user is no longer root, they cannot be changed.
  if (::setgroups(groups.size(), groups.data()) != 0) return IdentityChange::kFailed;
  if (::setresgid(gid, gid, gid) != 0) return IdentityChange::kFailed;
  if (::setresuid(uid, uid, uid) != 0) return IdentityChange::kFailed;
  uid_t real, effective, saved;
  if (::getresuid(&real, &effective, &saved) != 0 || real != uid || effective != uid ||
      saved != uid || ::setuid(0) == 0) {
    return IdentityChange::kFailed;
  }
  return IdentityChange::kTaken;
}

}  // namespace

IdentityChange settleRunIdentity() {
  if (::geteuid() != 0) return IdentityChange::kUnchanged;
  FileDescriptor start(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat directory;
  if (!start.isOpen() || ::fstat(start.get(), &directory) != 0) return IdentityChange::kFailed;
  // In a directory others may add to, who put a file there cannot be told
  // from its owner, whoever owns the directory.
  if (othersMayWrite(directory)) return IdentityChange::kOpenToOthers;

  struct stat files[std::size(kSteeringFiles)];
  bool found[std::size(kSteeringFiles)] = {};
  for (std::size_t i = 0; i < std::size(kSteeringFiles); ++i) {
    int error = statEntryAsFound(start.get(), kSteeringFiles[i], &files[i]);
    if (error == error_number::kFileNotFound) continue;
    if (error != error_number::kOk) return IdentityChange::kFailed;
    found[i] = true;
    // Whoever may write a file that steers the run steers it; a link's own
    // permission bits mean nothing.
    if (!S_ISLNK(files[i].st_mode) && othersMayWrite(files[i])) {
      return IdentityChange::kOpenToOthers;
    }
  }
  // Whoever owns the directory decides what is in it, whoever owns the files
  // there: a file of anyone's may have been linked in.
  if (directory.st_uid != 0) return become(directory);

  // Only root adds names here; each file that exists steers the run.
  const struct stat* owner = nullptr;
  for (std::size_t i = 0; i < std::size(kSteeringFiles); ++i) {
    if (!found[i]) continue;
    const struct stat& file = files[i];
    if (file.st_uid == 0) {
      // Root's link may lead to anyone's file and so steer whoever the run
      // becomes.
      if (S_ISLNK(file.st_mode)) return IdentityChange::kOpenToOthers;
    } else if (hasOtherNames(file)) {
      return IdentityChange::kOpenToOthers;
    } else if (owner == nullptr) {
      owner = &file;  // the first file of another user's: that user steers the run
    }
  }
  if (owner == nullptr) return IdentityChange::kUnchanged;
  return become(*owner);
}
