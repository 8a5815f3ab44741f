// SPDX-License-Identifier: MIT
// What an operation that can fail answers: its value, or one line saying why it failed and the
// kind of failure, which is all a caller needs to choose what to do (a program its exit status).
// Something that may simply not be there is a value (Result<std::optional<T>>), never a failure.
#pragma once

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace qvn {

enum class ErrorKind {
  kFailed,           // a wrong argument, a missing or damaged file, a step that did not work
  kUnusableMachine,  // the machine itself (its machine.json, its layout) cannot be used
  kMachineInUse,     // another program holds the machine
  kUsage,            // a command line the command cannot take
  kRefused,          // a path the command will not use (a report inside the machine)
};

struct Error {
  ErrorKind kind = ErrorKind::kFailed;
  std::string message;  // one line
  // The errno value of the system call that failed, when one did: a caller tells a missing file
  // from an unreadable one by it, never by errno read after the call, which later calls change.
  std::optional<int> code;
};

inline Error Fail(std::string message, ErrorKind kind = ErrorKind::kFailed) {
  return Error{kind, std::move(message), std::nullopt};
}

// The failure of a system call: "WHAT: the system's reason" (strerror), carrying code. code is
// errno as it is at the call, so a call made right after the failing one needs no argument.
Error FromErrno(std::string_view what, int code = errno);

// The error with "WHAT: " before its line (the file it is about), its kind and code kept.
inline Error Prefixed(std::string_view what, Error error) {
  error.message = std::string(what) + ": " + error.message;
  return error;
}

template <typename T>
class [[nodiscard]] Result {
 public:
  template <typename U = T>
  requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, Error> &&
           !std::is_same_v<std::remove_cvref_t<U>, Result>) Result(U&& value)
      : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // The value, or fallback in place of the error (as std::optional's value_or).
  template <typename U>
  T value_or(U&& fallback) const& {
    return has_value() ? value() : static_cast<T>(std::forward<U>(fallback));
  }

  const Error& error() const& { return std::get<1>(state_); }
  Error&& error() && { return std::get<1>(std::move(state_)); }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}

  bool has_value() const { return !error_; }
  explicit operator bool() const { return has_value(); }

  const Error& error() const& { return *error_; }
  Error&& error() && { return std::move(*error_); }

 private:
  std::optional<Error> error_;
};

// The answer of an operation that has no value: done, or why not.
using Status = Result<void>;

}  // namespace qvn
