/*
 * Turns a Windows error code into the program's number through one switch; the operation matters
 * only for codes it does not list, which go to plainFault.
 */
#include <windows.h>

#include "host/host_errors-win32.h"

namespace error_number {

int errorNumberFromWindowsError(unsigned long code, Operation operation) {
  switch (code) {
    case ERROR_SUCCESS:
      return kOk;
    case ERROR_FILE_NOT_FOUND:
      return kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
    case ERROR_CANT_RESOLVE_FILENAME:
      return kPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
      return kTooManyOpenFiles;
    // heldByAnotherProgram accepts only 32 and 33, so codes listed here or under the lock
    // violation count as holds that end.
    case ERROR_SHARING_VIOLATION:
    // A program that maps the file (a viewer) holds it as an open one does.
    case ERROR_USER_MAPPED_FILE:
      return kSharingViolation;
    case ERROR_LOCK_VIOLATION:
      return kLockViolation;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_DELETE_PENDING:
    case ERROR_NOT_SUPPORTED:
      return kAccessDenied;
    case ERROR_INVALID_HANDLE:
      return kInvalidHandle;
    // A full disk or an oversized file gives 101 whatever the operation, even kOpen.
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
      return kDiskWriteError;
    default:
      return plainFault(operation);
  }
}

}  // namespace error_number
