#include "host/error_number.h"

#include <cerrno>

namespace error_number {

std::string_view meaningOf(int number) {
  for (const Meaning& meaning : kMeanings) {
    if (meaning.number == number) return meaning.text;
  }
  return "unknown error";
}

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
      // Anything else (EIO among them) is a plain read or write fault.
      return operation == Operation::kRead || operation == Operation::kOpen ? kDiskReadError
                                                                            : kDiskWriteError;
  }
}

}  // namespace error_number
