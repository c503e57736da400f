#include <windows.h>

#include <gtest/gtest.h>

#include "host/host_errors-win32.h"

namespace {

using error_number::errorNumberFromWindowsError;
using error_number::Operation;

// Each Windows error has one number: what another program's hold gives is
// told apart from a refusal that stays, since only a hold is waited for.
TEST(WindowsErrorNumbers, HoldsAreToldFromRefusals) {
  struct Case {
    DWORD code;
    int number;
    bool held;
  } cases[] = {
      {ERROR_SHARING_VIOLATION, error_number::kSharingViolation, true},
      {ERROR_LOCK_VIOLATION, error_number::kLockViolation, true},
      // A viewer mapping the screen; once taken for a full disk.
      {ERROR_USER_MAPPED_FILE, error_number::kSharingViolation, true},
      {ERROR_ACCESS_DENIED, error_number::kAccessDenied, false},
      {ERROR_WRITE_PROTECT, error_number::kAccessDenied, false},
      {ERROR_DISK_FULL, error_number::kDiskWriteError, false},
  };
  for (const Case& c : cases) {
    for (Operation operation : {Operation::kOpen, Operation::kWrite, Operation::kClose}) {
      int number = errorNumberFromWindowsError(c.code, operation);
      EXPECT_EQ(number, c.number) << c.code;
      EXPECT_EQ(error_number::heldByAnotherProgram(number), c.held) << c.code;
    }
  }
}

}  // namespace
