#include "run/root_refusal.h"

#include <initializer_list>
#include <iterator>
#include <string_view>

namespace {

constexpr std::string_view kHeadline =
    "Will NOT run as root: root alone must be able to change what the run uses.";
constexpr std::string_view kAsTheAccount[] = {
    "Run korvalen as the BBS account instead: from its own crontab, with User= in",
    "its unit, or with runuser -u ACCOUNT.",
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

}  // namespace

std::vector<std::string> rootRefusalRows(const RootRefusal* refusal) {
  std::vector<std::string> rows = {std::string(kHeadline)};
  using Reason = RootRefusal::Reason;
  if (refusal != nullptr && refusal->reason == Reason::kOwner) {
    const std::string& user = refusal->owner;
    rows.push_back(rowWithPath("", refusal->path, " belongs to " + user + "."));
    appendWrapped(&rows, {"Run korvalen as " + user + " instead: from " + user +
                              "'s own crontab, with User=" + user,
                          "in its unit, or as: runuser -u " + user + " -- korvalen"});
    return rows;
  }
  if (refusal != nullptr && refusal->reason == Reason::kWritable) {
    rows.push_back(rowWithPath("Others than root may write ", refusal->path, "."));
    rows.push_back("Make it writable by root alone, or run korvalen as the BBS account instead:");
    rows.push_back("from its own crontab, with User= in its unit, or with runuser -u ACCOUNT.");
    return rows;
  }
  if (refusal != nullptr) {
    rows.push_back("The start directory lies outside this system's own file tree.");
  }
  rows.insert(rows.end(), std::begin(kAsTheAccount), std::end(kAsTheAccount));
  return rows;
}
