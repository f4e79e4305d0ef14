#include "platform/ioerror.h"

#include <cerrno>

namespace jov {

int IoErrorCode(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return 2;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
      return 5;
    case ENOSPC:
    case EDQUOT:
      return 101;
    case ENAMETOOLONG:
    case EINVAL:
      return 123;
    default:
      return err;
  }
}

std::string IoErrorMessage(int code) {
  switch (code) {
    case 2:
      return "File not found";
    case 4:
      return "Too many open files";
    case 5:
      return "File access denied";
    case 100:
      return "Read beyond end of file";
    case 101:
      return "Disk full";
    case 123:
      return "Invalid filename";
    default:
      return "I/O error " + std::to_string(code);
  }
}

EInOutError IoErrorFromErrno(int err) {
  const int code = IoErrorCode(err);
  // A system code that the run-time does not name keeps its own number in the text,
  // even where that number means something else to the run-time (EIO is 5).
  const bool named = code != err || err == ENOENT;
  return EInOutError(named ? IoErrorMessage(code) : "I/O error " + std::to_string(err), code);
}

void RaiseIoError(int err) { throw IoErrorFromErrno(err); }

void RaiseIoCode(int code) { throw EInOutError(IoErrorMessage(code), code); }

}  // namespace jov
