#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

#include <vector>

namespace engine {

class GameObject;
class Scene;

/// The root of a screen-space UI: its elements are laid out in canvas units and
/// drawn over the world, scaled so that the reference resolution fills the
/// screen (between width and height as `matchWidthOrHeight` says: 0 width, 1 height).
/// Canvases draw by `sortingOrder`, higher on top.
class Canvas : public Behaviour {
 public:
  Vector2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;
  int sortingOrder = 0;

  /// Screen pixels per canvas unit.
  float scaleFactor() const;
  /// The whole canvas in canvas units, origin bottom-left.
  Rect rect() const;
  /// The screen size in pixels the canvas fills.
  static Vector2 ScreenSize();

  /// The active objects with a RectTransform under this canvas, itself first,
  /// parents before children in hierarchy order: the order they are drawn in.
  /// Nested canvases are left out; they draw on their own.
  std::vector<GameObject*> DrawOrder() const;
  /// The active, enabled canvases of the scenes, lowest sorting order first,
  /// then in scene order.
  static std::vector<Canvas*> InDrawOrder(const std::vector<Scene*>& scenes);
};

}  // namespace engine
