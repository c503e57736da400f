// The start of every console test on Windows: the body runs in a console of
// the test's own (own_console-win32.h), and the test process reports that run's
// outcome as the test's.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "testing/own_console-win32.h"

// True in the test's own console, where the body runs; in the test process
// it runs the test there, records the outcome, and is false.
inline bool inItsOwnConsole() {
  if (inOwnConsole()) return true;
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  EXPECT_EQ(runInOwnConsole(std::string(test->test_suite_name()) + "." + test->name()), "");
  return false;
}
