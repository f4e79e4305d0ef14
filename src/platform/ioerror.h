// The run-time's I/O error messages and codes for system error numbers.
#pragma once

#include <string>

#include "base/errors.h"

namespace jov {

// The run-time code for errno (ENOENT -> 2, EACCES -> 5, ...).
int IoErrorCode(int err);
std::string IoErrorMessage(int code);
EInOutError IoErrorFromErrno(int err);
[[noreturn]] void RaiseIoError(int err);

// Codes that come from the run-time itself rather than from the system.
constexpr int kIoReadBeyondEnd = 100;
constexpr int kIoBadSeek = 131;
[[noreturn]] void RaiseIoCode(int code);

}  // namespace jov
