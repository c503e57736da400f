// Work a test may not do in its own process, which ctest runs beside others
// (taking another user's ids, changing its environment), runs in a forked
// child instead; what the child found comes back as text.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// A user to take in the child: real, effective and saved ids, and `gid` as
// the only group.
struct ChildUser {
  uid_t uid;
  gid_t gid;
};

// Runs `work` in a child of this process, as `user` when given, and returns
// its answer; nothing when the child could not take the user or did not end
// well.
std::optional<std::string> answerFromChild(const std::function<std::string()>& work,
                                           std::optional<ChildUser> user = std::nullopt);

// Runs `work` in a child as the owner of `tree`, an ordinary user's rights,
// since permission bits do not stop root: as root, `tree` (every entry in it)
// is given to user nobody first and the child is nobody; anyone else runs it
// as themselves.
std::optional<std::string> answerAsTreesOwner(const std::filesystem::path& tree,
                                              const std::function<std::string()>& work);
