#include "host/identity.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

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

}  // namespace

IdentityChange takeStartDirectoryOwnersIdentity() {
  if (::geteuid() != 0) return IdentityChange::kUnchanged;
  struct stat directory;
  if (::stat(".", &directory) != 0) return IdentityChange::kFailed;
  if (directory.st_uid == 0) return IdentityChange::kUnchanged;

  uid_t uid = directory.st_uid;
  gid_t gid = directory.st_gid;
  std::vector<gid_t> groups;
  if (const passwd* user = ::getpwuid(uid)) {
    gid = user->pw_gid;
    if (!userGroups(*user, &groups)) return IdentityChange::kFailed;
  } else {
    groups.push_back(gid);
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
