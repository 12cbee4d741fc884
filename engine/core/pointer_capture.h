#pragma once

#include "engine/core/math.h"

#include <functional>

namespace engine {

/// Lets a module that draws over the world (the UI layer) claim the pointer, so
/// that colliders underneath get no pointer events while it is over that module.
class PointerCapture {
 public:
  /// True when the screen point (pixels, origin bottom-left) is taken.
  using Query = std::function<bool(Vector2 screen)>;

  /// Installs the query (an empty one for none); the installer removes it when it goes.
  static void Install(Query query);
  /// Whether the installed query takes the screen point; false without one.
  static bool IsCaptured(Vector2 screen);
};

}  // namespace engine
