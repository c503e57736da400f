#include "host/identity.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <string_view>
#include <vector>

#include "host/error_number.h"
#include "host/file_descriptor.h"
#include "host/name_resolver.h"

namespace {

// The start directory's files that steer a run, in the order their owner
// is the one taken.
constexpr std::string_view kSteeringFiles[] = {"SFNODE.DAT", "KORVALEN.CFG"};

bool rootAloneMayChange(const struct stat& st) {
  return st.st_uid == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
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

  bool rootAlone = rootAloneMayChange(directory);
  const struct stat* owner = nullptr;
  struct stat files[std::size(kSteeringFiles)];
  for (std::size_t i = 0; i < std::size(kSteeringFiles); ++i) {
    int error = statEntryAsFound(start.get(), kSteeringFiles[i], &files[i]);
    if (error == error_number::kFileNotFound) continue;
    if (error != error_number::kOk) return IdentityChange::kFailed;
    // A link may lead anywhere; anything else but a regular file is refused
    // when the run opens it, so it steers nothing.
    rootAlone = rootAlone && !S_ISLNK(files[i].st_mode) && rootAloneMayChange(files[i]);
    if (owner == nullptr && files[i].st_uid != 0) owner = &files[i];
  }
  if (rootAlone) return IdentityChange::kUnchanged;
  if (owner == nullptr && directory.st_uid != 0) owner = &directory;
  if (owner == nullptr) return IdentityChange::kOpenToOthers;
  return become(*owner);
}
