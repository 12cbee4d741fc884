#pragma once

#include <utility>
#include <variant>

#include "backend/backend_error.h"

namespace backend {

/// Either the result of an operation or the error that stopped it.
template <class T>
class Outcome {
 public:
  Outcome(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Outcome(BackendError error) : state_(std::in_place_index<1>, std::move(error)) {}

  /// True when the operation succeeded.
  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  /// The result; only when ok().
  const T& value() const { return std::get<0>(state_); }
  T& value() { return std::get<0>(state_); }
  /// The error; only when !ok().
  const BackendError& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, BackendError> state_;
};

/// The outcome of an operation that has nothing to return.
using Status = Outcome<std::monostate>;

/// A successful Status.
inline Status Ok() { return Status(std::monostate{}); }

}  // namespace backend
