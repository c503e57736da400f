#include "screens/heading.h"

BoundedText<71> headingLine(int callerCount, std::string_view bbsName) {
  BoundedText<71> line("The Last ");
  line.append(callerCount == 5 ? "Five" : "Ten");
  line.append(" Callers To ");
  line.append(bbsName);
  line.append(" Were:");
  // The name comes from a file too: no byte of it may act on a terminal or the host.
  makeInert(line);
  // Padding both sides and keeping the first 71 cuts the last space off an
  // even-length text, so the heading leans one column to the right.
  int pad = (72 - static_cast<int>(line.size())) / 2;
  for (int i = 0; i < pad; ++i) {
    BoundedText<71> padded(" ");
    padded.append(line);
    padded.push_back(' ');
    line = padded;
  }
  return line;
}

void padRowFields(RecentCallers& callers, int callerCount) {
  for (int i = 0; i < callerCount; ++i) {
    CallerEntry& entry = callers.Slots[static_cast<std::size_t>(i)];
    makeInert(entry.Name);
    makeInert(entry.From);
    entry.Name.resize(kNameWidth);
    entry.From.resize(kFromWidth);
    entry.DateText.resize(kDateWidth);
    entry.TimeText.resize(kTimeWidth);
  }
}

void appendRowContent(std::string& out, const CallerEntry& entry) {
  out.append(entry.Name.view());
  out.push_back(' ');
  out.append(entry.From.view());
  out.push_back(' ');
  out.append(entry.DateText.view());
  out.push_back(' ');
  out.append(entry.TimeText.view());
}
