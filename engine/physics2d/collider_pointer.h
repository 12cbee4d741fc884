#pragma once

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics2d/collider2d.h"

#include <functional>

namespace engine {

/// Pointer events on colliders (mouse button 0 or the first touch): down on
/// the top collider under the pointer, drag every later frame while held, up to
/// the pressed collider's object even when that collider was disabled
/// meanwhile, and enter / exit as the top collider under the pointer changes.
class ColliderPointer {
 public:
  /// True when collider `a` is drawn above `b`. The renderer installs its
  /// sorting layers and orders; the default puts the collider nearest the
  /// camera (smallest z) on top and, at equal z, the later one in scene order.
  using Above = std::function<bool(const Collider2D& a, const Collider2D& b)>;
  static void SetOrder(Above above);
  /// The top collider at a world point, or nullptr.
  static Collider2D* TopAt(Vector2 world);

  /// One frame of events for the pointer as Input reports it.
  void Update();

  Collider2D* pressed() const { return pressed_.get(); }
  Collider2D* hovered() const { return hovered_.get(); }

 private:
  Ref<Collider2D> pressed_;
  Ref<Collider2D> hovered_;
};

}  // namespace engine
