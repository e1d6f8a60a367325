// Errors as values: an operation that can fail returns Result<T> (or Status
// when there is nothing to return). The message is written for the user:
// what went wrong, in which file, and where.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace tarvex {

// What kind of failure an error is, for callers (and tests) that act on
// it; the message is for the user.
enum class ErrorKind {
  General,
  NotFound,            // a file or folder that is not there
  ReadFailed,          // a file that is there but cannot be read
  WriteFailed,         // a write, copy or rename that did not complete
  Truncated,           // a file that ends before a structure it declares
  Malformed,           // values that contradict the format or each other
  OutOfLimits,         // a count, size or length beyond what the program takes
  NotListed,           // an archive the index does not list
  GroupUnclear,        // records of an archive that are not one group in one place
  NotAPicture,         // not a picture the program reads, or a damaged one
  WrongPictureKind,    // none of the kinds the reader takes, whatever its name (a JPEG named .png)
  PictureOutOfLimits,  // a picture whose header promises more than the program takes
  InUse,               // a file another program holds open
  NoSpace,             // not enough free space on the disk
};

// The message says where the fault lies when there is such a place (a
// file, an entry, an offset).
struct Error {
  std::string message;
  ErrorKind kind = ErrorKind::General;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}        // NOLINT: implicit by design
  Result(Error error) : v_(std::move(error)) {}    // NOLINT: implicit by design

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const Error& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

// Success or an error, for operations without a value.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Error error) : error_(std::move(error)), failed_(true) {}  // NOLINT

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return error_; }

 private:
  Error error_;
  bool failed_ = false;
};

inline Error MakeError(std::string message) { return Error{std::move(message), ErrorKind::General}; }
inline Error MakeError(ErrorKind kind, std::string message) { return Error{std::move(message), kind}; }

}  // namespace tarvex
