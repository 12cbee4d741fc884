#pragma once

#include <stdexcept>
#include <string>

namespace engine {

/// A fault in a content file. The loader adds the file, object id and field
/// to the message before it reports the error.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
