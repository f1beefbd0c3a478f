#ifndef BROVIN_UTIL_ERROR_H_
#define BROVIN_UTIL_ERROR_H_

// The one error type of the project: a message plus an optional cause.
//
// An Error made by Wrap("failed to dial gRPC server", cause) prints as
// "failed to dial gRPC server: <cause text>", and the cause stays reachable
// through cause(). Errors are immutable once built and cheap to copy (the
// cause is shared).
//
// An error may also carry a typed detail (WithDetail, detail<T>()): what
// failed, in a form that callers can inspect without parsing the text.
//
// Result<T> holds either a value or an Error. Functions that can fail return
// it (or Status, which is Result<void>); nothing in the project throws across
// a library boundary.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>

namespace brovin::util {

class Error {
 public:
  explicit Error(std::string message) : message_(std::move(message)) {}

  // "<message>: <cause text>", keeping `cause` as the cause.
  static Error Wrap(std::string message, Error cause) {
    Error e(std::move(message));
    e.cause_ = std::make_shared<const Error>(std::move(cause));
    return e;
  }

  // An error whose text is `message` and which carries `detail`.
  template <typename T>
  static Error WithDetail(std::string message, T detail) {
    Error e(std::move(message));
    e.detail_ = std::make_shared<const T>(std::move(detail));
    e.detail_type_ = &typeid(T);
    return e;
  }

  // The detail of this error (not of its causes) when it is a T, else null.
  template <typename T>
  const T* detail() const noexcept {
    if (detail_type_ == nullptr || *detail_type_ != typeid(T)) return nullptr;
    return static_cast<const T*>(detail_.get());
  }

  // The own message, without the cause.
  const std::string& message() const noexcept { return message_; }
  // The wrapped cause, or null.
  const Error* cause() const noexcept { return cause_.get(); }

  // The full text: the message and every cause, joined by ": ".
  std::string ToString() const {
    std::string text = message_;
    for (const Error* c = cause(); c != nullptr; c = c->cause()) {
      text += ": ";
      text += c->message_;
    }
    return text;
  }

  friend bool operator==(const Error& a, const Error& b) { return a.ToString() == b.ToString(); }

 private:
  std::string message_;
  std::shared_ptr<const Error> cause_;
  std::shared_ptr<const void> detail_;
  const std::type_info* detail_type_ = nullptr;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const noexcept { return state_.index() == 0; }
  explicit operator bool() const noexcept { return ok(); }

  // REQUIRES: ok()
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // REQUIRES: !ok()
  const Error& error() const& { return std::get<1>(state_); }
  Error&& error() && { return std::get<1>(std::move(state_)); }

 private:
  std::variant<T, Error> state_;
};

// Success or an Error.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Error error) : error_(std::move(error)) {}  // NOLINT: implicit by design

  static Status Ok() { return Status(); }

  bool ok() const noexcept { return !error_.has_value(); }
  explicit operator bool() const noexcept { return ok(); }
  // REQUIRES: !ok()
  const Error& error() const& { return *error_; }
  Error&& error() && { return *std::move(error_); }

 private:
  std::optional<Error> error_;
};

}  // namespace brovin::util

#endif  // BROVIN_UTIL_ERROR_H_
