#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

#include <cstdint>
#include <optional>

namespace engine {

class Canvas;

/// The rectangle of a UI element inside its parent's rectangle: anchors (fractions
/// of the parent), pivot (fraction of its own size), the pivot's offset from the
/// anchors' reference point, and the size beyond the anchors' span. Units are
/// canvas units (the canvas's reference resolution). The canvas lays the
/// rectangles out every frame and keeps the object's Transform at the pivot, in
/// screen pixels.
class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};
  Vector2 sizeDelta{100, 100};

  /// The rectangle from the last layout, in canvas units from the canvas's bottom-left corner.
  const Rect& canvasRect() const { return rect_; }
  /// The same rectangle in screen pixels (origin bottom-left).
  Rect screenRect() const;
  /// The pivot in screen pixels (z = 0).
  Vector3 position() const;
  /// Moves the element so its pivot lands on a screen point, by changing
  /// anchoredPosition; z is ignored.
  void SetPosition(const Vector3& screen);
  /// The canvas this element belongs to (the nearest up the hierarchy), or nullptr.
  Canvas* canvas() const;
  /// Pixels per canvas unit of this element's canvas (1 without one).
  float scaleFactor() const;

  /// Recomputes this element's rectangle from its parent's (and its children's
  /// from it) at once, without layout groups; the canvas does the full layout.
  void ForceUpdateRect();

 private:
  friend class CanvasLayout;
  /// The rectangle the anchors give inside `parent` (canvas units).
  Rect RectIn(const Rect& parent) const;
  /// The parent's rectangle, the canvas's for the canvas's direct children.
  Rect ParentRect() const;

  Rect rect_;
  // Where the last layout found the transform at its pivot: while neither the
  // transform (nor a parent) nor the pivot has moved since, it needs no check.
  std::optional<Vector2> placedPivot_;
  std::uint64_t placedVersion_ = 0;
};

}  // namespace engine
