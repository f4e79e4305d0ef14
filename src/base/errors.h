// Errors raised by the program's routines: run-time I/O errors and number conversion errors.
#pragma once

#include <stdexcept>
#include <string>

namespace jov {

// Base of every error the handlers let pass to the application's error box.
class JovError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failed file operation, with the run-time's message and code.
class EInOutError : public JovError {
 public:
  EInOutError(const std::string& message, int code) : JovError(message), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

// A text that is not a number where a number is needed.
class EConvertError : public JovError {
 public:
  using JovError::JovError;
};

}  // namespace jov
