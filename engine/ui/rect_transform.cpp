/*
 * Derives an element's rectangle from its parent's in canvas units, and multiplies by the canvas's
 * scale factor when pixels are asked for. The readers use the stored `rect_`, so a change to
 * anchors, pivot offset or size shows in `screenRect` only after a layout, `ForceUpdateRect` or
 * `SetPosition`.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

float RectTransform::scaleFactor() const {
  const Canvas* c = canvas();
  return c ? c->scaleFactor() : 1.0f;
}

Rect RectTransform::screenRect() const { return rect_.Scaled(scaleFactor()); }

Vector3 RectTransform::position() const {
  const Vector2 p = (rect_.min + rect_.size * pivot) * scaleFactor();
  return {p.x, p.y, 0};
}

// Along x, a parent from 0 to 200 with anchors 0 and 1, pivot 0.5, no offset and sizeDelta -20
// gives width 180, the pivot at 100 and the left edge at 10.
Rect RectTransform::RectIn(const Rect& parent) const {
  const Vector2 lo = parent.min + parent.size * anchorMin;
  const Vector2 hi = parent.min + parent.size * anchorMax;
  Rect r;
  r.size = hi - lo + sizeDelta;
  const Vector2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition;
  r.min = pivotAt - r.size * pivot;
  return r;
}

Rect RectTransform::ParentRect() const {
  if (const auto* own = gameObject().GetComponent<Canvas>()) return own->rect();
  const Transform* parent = transform().parent();
  if (!parent) return {};
  const GameObject& up = parent->gameObject();
  if (const auto* c = up.GetComponent<Canvas>()) return c->rect();
  if (const auto* rt = up.GetComponent<RectTransform>()) return rt->rect_;
  return {};
}

void RectTransform::SetPosition(const Vector3& screen) {
  const Rect parent = ParentRect();
  const Vector2 lo = parent.min + parent.size * anchorMin;
  const Vector2 hi = parent.min + parent.size * anchorMax;
  anchoredPosition = Vector2(screen.x, screen.y) / scaleFactor() - (lo + (hi - lo) * pivot);
  // Refreshes this element alone; its children keep their old rectangles until they are laid out.
  rect_ = RectIn(parent);
}

void RectTransform::ForceUpdateRect() {
  if (const Canvas* c = gameObject().GetComponent<Canvas>()) rect_ = c->rect();
  else rect_ = RectIn(ParentRect());
  for (Transform* child : transform().children())
    if (auto* rt = child->gameObject().GetComponent<RectTransform>()) rt->ForceUpdateRect();
}

}  // namespace engine
