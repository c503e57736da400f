/*
 * Sorts errno values into the program's error numbers in a single switch, which the variant for
 * found files reuses before replacing any result that means absence.
 */
#include "host/host_errors.h"

#include <cerrno>

namespace error_number {

int errorNumberFromErrno(int hostErrno, Operation operation) {
  switch (hostErrno) {
    case 0:
      return kOk;
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
    case ENXIO:
    case ENODEV:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case ENOSPC:
#ifdef EDQUOT  // a quota is not known to every C library (Windows' has none)
    case EDQUOT:
#endif
    case EFBIG:
      return kDiskWriteError;
    default:
      // Only here does `operation` shape the result; a code listed above gives the same number
      // whatever call failed.
      return plainFault(operation);  // EIO among them
  }
}

int errorNumberForFoundFile(int hostErrno, Operation operation) {
  int error = errorNumberFromErrno(hostErrno, operation);
  // ENOENT under kOpen arrives here as kFileNotFound and leaves as plainFault(kOpen).
  return meansAbsent(error) ? plainFault(operation) : error;
}

}  // namespace error_number
