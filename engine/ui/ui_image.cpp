/*
 * Draws a sprite or plain colour cropped, not squeezed, to the filled fraction: the rectangle and
 * the texture window shrink by the same share along one axis, so the visible part keeps its scale.
 */
#include "engine/ui/ui_image.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_paint.h"

namespace engine {

void UiImage::SetFillAmount(float amount) { fillAmount_ = mathf::Clamp01(amount); }

float UiImage::PreferredSize(int axis) const {
  if (!sprite) return -1;
  return static_cast<float>(axis == 0 ? sprite->image().width : sprite->image().height);
}

void UiImage::Paint(UiPaint& paint) {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  const float fill = mathf::Clamp01(fillAmount_);  // files may set any value
  Rect r = rt->screenRect();
  Vector2 uvMin{0, 0}, uvMax{1, 1};
  const bool fromEnd = fillOrigin == 1;
  if (fillMethod == FillMethod::Horizontal) {
    const float w = r.size.x * fill;
    // With a width of 200 pixels and a fill of 0.25, w is 50: the left edge moves right by 150 and
    // u starts at 0.75.
    if (fromEnd) {
      r.min.x += r.size.x - w;
      uvMin.x = 1 - fill;
    } else {
      uvMax.x = fill;
    }
    r.size.x = w;
  } else {
    const float h = r.size.y * fill;
    if (fromEnd) {
      r.min.y += r.size.y - h;
      uvMax.y = fill;  // v runs down: the top part of the picture
    } else {
      uvMin.y = 1 - fill;
    }
    r.size.y = h;
  }
  paint.DrawImage(sprite ? &sprite->image() : nullptr, r, uvMin, uvMax, drawColor());
}

}  // namespace engine
