#pragma once

#include <stdexcept>
#include <string>

namespace engine {

/// A fault of an action asset: malformed JSON, a value of the wrong kind, or a
/// required map or action that is not there.
class InputActionError : public std::runtime_error {
 public:
  explicit InputActionError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace engine
