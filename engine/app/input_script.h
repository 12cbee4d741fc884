#pragma once

#include "engine/core/math.h"
#include "engine/core/outcome.h"
#include "engine/input/input.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

/// Scripted input: a JSON list of events, each applied at the start of the
/// first frame whose game time is at or past its `t`.
class InputScript {
 public:
  /// Parses the script; on a fault the error names the event.
  Status Parse(const std::string& text);
  /// Reads and parses a script file; the error starts with the path.
  Status LoadFile(const std::string& path);

  /// Queues every event due at game time `now` into `input`; `worldToScreen`
  /// turns "world" positions into screen pixels.
  void Apply(double now, InputState& input, const std::function<Vector2(Vector2)>& worldToScreen);
  bool finished() const { return next_ >= events_.size(); }

 private:
  struct Entry {
    double t = 0;
    InputEvent event{};
    bool worldPosition = false;
    Vector2 world{0, 0};
  };
  std::vector<Entry> events_;
  size_t next_ = 0;
};

}  // namespace engine
