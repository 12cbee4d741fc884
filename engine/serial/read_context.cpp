#include "engine/serial/read_context.h"

namespace engine {

void ReadContext::RunDeferred() {
  // Fixes may defer more (a template reference inside a list); run until none is left.
  while (!deferred_.empty()) {
    auto batch = std::move(deferred_);
    deferred_.clear();
    for (auto& fix : batch) {
      objectId = fix.objectId;
      field = fix.field;
      fix.run(*this);
    }
  }
}

std::string ReadContext::Describe(const std::string& message) const {
  std::string out = file;
  if (!objectId.empty()) out += ": object '" + objectId + "'";
  if (!field.empty()) out += ", field '" + field + "'";
  return out + ": " + message;
}

}  // namespace engine
