/*
 * Fixes the widths of the shown rows' fields, then joins a row's fields with single spaces. The
 * join measures nothing, so columns line up only if padRowFields has run first.
 */
#include "screens/row_fields.h"

#include "text/inert_text.h"

void padRowFields(RecentCallers& callers) {
  for (CallerEntry& entry : callers.shown()) {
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
