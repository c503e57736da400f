/*
 * Forks a child to run a piece of work and carries its text back over a pipe, with the exit status
 * telling whether the text counts. The child writes once, after the work is done; the parent reads
 * to the end of the stream, reaps the child, and gives the text back only after exit status 0. The
 * tree variant hands the directory to another user first when the process is root, then goes the
 * same way.
 */
#include "testing/child_answer-posix.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

std::optional<std::string> answerFromChild(const std::function<std::string()>& work,
                                           std::optional<ChildUser> user) {
  int answer[2];
  if (::pipe(answer) != 0) return std::nullopt;
  pid_t child = ::fork();
  if (child < 0) {
    ::close(answer[0]);
    ::close(answer[1]);
    return std::nullopt;
  }
  if (child == 0) {
    ::close(answer[0]);
    // Groups first: once the user is no longer root, they cannot be changed.
    if (user &&
        (::setgroups(1, &user->gid) != 0 || ::setresgid(user->gid, user->gid, user->gid) != 0 ||
         ::setresuid(user->uid, user->uid, user->uid) != 0)) {
      ::_exit(1);
    }
    // Leaving by _exit skips the exit handlers and stdio buffers copied from the parent, which
    // would otherwise run or be flushed twice.
    std::string text = work();
    ::_exit(::write(answer[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0
                                                                                              : 1);
  }
  ::close(answer[1]);
  std::string text;
  char buffer[4096];
  ssize_t n;
  // Reading comes before waitpid: a text larger than the pipe holds would block the child's write,
  // and both would wait forever. The end of the stream shows only because the parent has closed
  // its own write end.
  while ((n = ::read(answer[0], buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(answer[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return text;
}

std::optional<std::string> answerAsTreesOwner(const std::filesystem::path& tree,
                                              const std::function<std::string()>& work) {
  std::optional<ChildUser> nobody;
  if (::geteuid() == 0) {
    nobody = ChildUser{65534, 65534};
    if (::chown(tree.c_str(), nobody->uid, nobody->gid) != 0) return std::nullopt;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree)) {
      // lchown changes a symbolic link itself, so a link in the tree cannot hand over a file
      // outside it.
      if (::lchown(entry.path().c_str(), nobody->uid, nobody->gid) != 0) return std::nullopt;
    }
  }
  return answerFromChild(work, nobody);
}
