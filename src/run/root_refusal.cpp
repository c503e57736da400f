#include "run/root_refusal.h"

#include <initializer_list>
#include <iterator>
#include <string_view>

namespace {

constexpr std::string_view kHeadline =
    "Will NOT run as root: root alone must be able to change what the run uses.";
// Both forms work from a crontab: the account's own crontab, or root's with
// runuser by its full path, since cron's PATH leaves out /usr/sbin.
constexpr std::string_view kAsTheAccount[] = {
    "Run korvalen as the account that owns the board: from its own crontab",
    "(crontab -u ACCOUNT -e), with User= in its unit, or as:",
    "/usr/sbin/runuser -u ACCOUNT -- korvalen",
};

// `before`, `path` and `after` on one row: the path loses its start to
// "..." where the row would be too wide, keeping at least its last byte.
std::string rowWithPath(std::string_view before, std::string_view path, std::string_view after) {
  constexpr std::string_view kCut = "...";
  std::size_t fixed = before.size() + after.size();
  std::size_t room =
      fixed + kCut.size() < kRootRefusalWidth ? kRootRefusalWidth - fixed : kCut.size() + 1;
  std::string row(before);
  if (path.size() <= room) {
    row.append(path);
  } else {
    row.append(kCut);
    row.append(path.substr(path.size() - (room - kCut.size())));
  }
  row.append(after);
  // Only a user name longer than any row is cut here, at its end.
  if (row.size() > kRootRefusalWidth) row.resize(kRootRefusalWidth);
  return row;
}

// `lines` as they are where each fits a row; else their words joined and
// wrapped afresh, a word wider than a row cut across rows.
void appendWrapped(std::vector<std::string>* rows, std::initializer_list<std::string> lines) {
  bool fits = true;
  for (const std::string& line : lines)
    fits = fits && line.size() <= kRootRefusalWidth;
  if (fits) {
    rows->insert(rows->end(), lines.begin(), lines.end());
    return;
  }
  std::string row;
  for (const std::string& line : lines) {
    std::string_view rest = line;
    while (!rest.empty()) {
      std::size_t space = rest.find(' ');
      std::string_view word = rest.substr(0, space);
      rest.remove_prefix(space == std::string_view::npos ? rest.size() : space + 1);
      if (word.empty()) continue;
      if (!row.empty() && row.size() + 1 + word.size() > kRootRefusalWidth) {
        rows->push_back(row);
        row.clear();
      }
      if (!row.empty()) row.push_back(' ');
      while (row.size() + word.size() > kRootRefusalWidth) {
        std::size_t part = kRootRefusalWidth - row.size();
        row.append(word.substr(0, part));
        word.remove_prefix(part);
        rows->push_back(row);
        row.clear();
      }
      row.append(word);
    }
  }
  if (!row.empty()) rows->push_back(row);
}

// What the run met, on one row; none without a refusal.
std::vector<std::string> whatWasMet(const RootRefusal* refusal) {
  if (refusal == nullptr) return {};
  using Reason = RootRefusal::Reason;
  const std::string& path = refusal->path;
  switch (refusal->reason) {
    case Reason::kOwner:
      return {rowWithPath("", path, " belongs to " + refusal->owner + ".")};
    case Reason::kWritable:
      return {rowWithPath("Others than root may write ", path, ".")};
    case Reason::kShared:
      return {rowWithPath("Someone else's file is in a shared folder: ", path, "")};
    case Reason::kSecondName:
      return {rowWithPath("", path, " is a link with a second name."),
              "Anyone who may write a folder can have linked it there."};
    case Reason::kMount:
      return {rowWithPath("", path, " is on a file system mounted by another user"),
              "or mounted in a shared folder: korvalen does not enter it as root."};
    case Reason::kOutside:
      return {"The start directory lies outside this system's own file tree."};
  }
  return {};
}

}  // namespace

std::vector<std::string> rootRefusalRows(const RootRefusal* refusal) {
  std::vector<std::string> rows = {std::string(kHeadline)};
  std::vector<std::string> met = whatWasMet(refusal);
  rows.insert(rows.end(), met.begin(), met.end());
  // The account is named only where it owns the board, so a file planted
  // by someone else never has root advised to run as them.
  if (refusal != nullptr && !refusal->boardAccount.empty()) {
    const std::string& user = refusal->boardAccount;
    appendWrapped(&rows, {"Run korvalen as " + user + " instead: from " + user +
                              "'s own crontab (crontab -u " + user + " -e),",
                          "with User=" + user + " in its unit, or as: /usr/sbin/runuser -u " +
                              user + " -- korvalen"});
    return rows;
  }
  rows.insert(rows.end(), std::begin(kAsTheAccount), std::end(kAsTheAccount));
  return rows;
}

std::vector<std::string> changedDuringRunRows(const RootRefusal* refusal) {
  std::vector<std::string> rows = {
      "Someone changed the board during the run; korvalen stopped there, as root."};
  std::vector<std::string> met = whatWasMet(refusal);
  rows.insert(rows.end(), met.begin(), met.end());
  return rows;
}
