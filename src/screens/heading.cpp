#include "screens/heading.h"

#include "text/inert_text.h"

BoundedText<kHeadingWidth> headingLine(int callerCount, std::string_view bbsName) {
  BoundedText<kHeadingWidth> line("The Last ");
  line.append(callerCount == 5 ? "Five" : "Ten");
  line.append(" Callers To ");
  line.append(bbsName);
  line.append(" Were:");
  // The name comes from a file too: no byte of it may act on a terminal or the host.
  makeInert(line);
  // Padding both sides and keeping the first kHeadingWidth cuts the last space
  // off an even-length text, so the heading leans one column to the right.
  int pad = (static_cast<int>(kHeadingWidth) + 1 - static_cast<int>(line.size())) / 2;
  for (int i = 0; i < pad; ++i) {
    BoundedText<kHeadingWidth> padded(" ");
    padded.append(line);
    padded.push_back(' ');
    line = padded;
  }
  return line;
}
