#pragma once

#include "engine/serial/content_error.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;

/// What a field reader needs while a file loads: where it is, and how to reach
/// objects of the same file and templates. References are resolved after every
/// object exists, through `Defer`.
class ReadContext {
 public:
  std::filesystem::path contentDir;
  std::string file;      // as shown in errors, e.g. "scenes/Level1.json"
  std::string objectId;  // the entry being read
  std::string field;     // the field being read

  std::function<GameObject*(const std::string& id)> findObject;
  std::function<GameObject*(const std::string& name)> findTemplate;

  /// Runs `fix` once every object of the file exists, with this context's
  /// position for its errors.
  void Defer(std::function<void(ReadContext&)> fix) { deferred_.push_back({objectId, field, std::move(fix)}); }
  /// Runs the deferred fixes; throws ContentError like a reader would.
  void RunDeferred();

  /// "file: object 'id', field 'name': message".
  std::string Describe(const std::string& message) const;

 private:
  struct Fix {
    std::string objectId, field;
    std::function<void(ReadContext&)> run;
  };
  std::vector<Fix> deferred_;
};

}  // namespace engine
