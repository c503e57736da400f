#include "host/host_arguments-win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/wide_text-win32.h"

namespace {

using Words = std::vector<std::wstring>;

struct Split {
  const wchar_t* line;
  Words words;
};

// The rules CommandLineToArgvW documents, with the program's name first.
const Split kSplits[] = {
    {L"", {}},
    {L"korvalen", {L"korvalen"}},
    {L"korvalen --json a.json", {L"korvalen", L"--json", L"a.json"}},
    {L"korvalen \t --json\t\ta.json  ", {L"korvalen", L"--json", L"a.json"}},
    // The name is quoted up to the next quote, backslashes and all.
    {L"\"C:\\Program Files\\k\\korvalen.exe\" x", {L"C:\\Program Files\\k\\korvalen.exe", L"x"}},
    {L"\"C:\\dir\\\"x y", {L"C:\\dir\\", L"x", L"y"}},
    {L"C:\\k\\korvalen.exe x", {L"C:\\k\\korvalen.exe", L"x"}},
    // A line that starts blank has an empty name.
    {L" x", {L"", L"x"}},
    // Quotes group words and are dropped, anywhere in a word.
    {L"k \"a b\" c", {L"k", L"a b", L"c"}},
    {L"k a\" b \"c", {L"k", L"a b c"}},
    {L"k \"\"", {L"k", L""}},
    {L"k \"open to the end", {L"k", L"open to the end"}},
    // Backslashes before a quote: 2n give n and the quote quotes; 2n+1
    // give n and a quote that is kept.
    {L"k a\\\\\"b c\"", {L"k", L"a\\b c"}},
    {L"k a\\\"b", {L"k", L"a\"b"}},
    {L"k a\\\\\\\"b", {L"k", L"a\\\"b"}},
    {L"k \"D:\\DOS BOX\\\\\"", {L"k", L"D:\\DOS BOX\\"}},
    // Backslashes before anything else stay as they are.
    {L"k C:\\SF\\ D:\\\\x\\", {L"k", L"C:\\SF\\", L"D:\\\\x\\"}},
    // Beyond ASCII, as the line holds it.
    {L"k --json \"\u03a9\u03bc\u03ad\u03b3\u03b1 \u0416.json\"",
     {L"k", L"--json", L"\u03a9\u03bc\u03ad\u03b3\u03b1 \u0416.json"}},
};

TEST(SplitCommandLine, FollowsTheDocumentedRules) {
  for (const Split& split : kSplits) {
    SCOPED_TRACE(narrow(split.line));
    EXPECT_EQ(splitCommandLine(split.line), split.words);
  }
}

}  // namespace
