#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

/// What stopped a fallible call: one line that names what failed and where
/// (the file, the object id, the field), ready to be logged as it is.
struct Error {
  std::string message;
};

/// Either the result of an operation or the error that stopped it. The error
/// type defaults to Error; a module with richer errors (the backend's codes)
/// names its own.
template <class T, class E = Error>
class Outcome {
 public:
  Outcome(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Outcome(E error) : state_(std::in_place_index<1>, std::move(error)) {}

  /// True when the operation succeeded.
  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  /// The result; only when ok().
  const T& value() const { return std::get<0>(state_); }
  T& value() { return std::get<0>(state_); }
  /// Member access to the result; through it when the result is itself a
  /// pointer (`clip->sampleRate()` on an Outcome<std::shared_ptr<AudioClip>>).
  decltype(auto) operator->() const {
    if constexpr (kPointerLike) return (value());
    else return &value();
  }
  decltype(auto) operator->() {
    if constexpr (kPointerLike) return (value());
    else return &value();
  }
  const T& operator*() const { return value(); }
  T& operator*() { return value(); }
  /// The error; only when !ok().
  const E& error() const { return std::get<1>(state_); }

 private:
  static constexpr bool kPointerLike = std::is_pointer_v<T> || requires(const T& t) { t.operator->(); };
  std::variant<T, E> state_;
};

/// The outcome of an operation that has nothing to return.
template <class E = Error>
using BasicStatus = Outcome<std::monostate, E>;
using Status = BasicStatus<>;

/// A successful Status.
inline Status Ok() { return Status(std::monostate{}); }
/// A failed outcome of any Error-typed operation: `return Fail("...")`.
inline Error Fail(std::string message) { return Error{std::move(message)}; }

}  // namespace engine
