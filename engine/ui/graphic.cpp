/*
 * Gives UI elements their common defaults: the rectangle lookup, the tinted colour and a preferred
 * size of none.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

// Alpha multiplies too: 0.5 under a 0.5 tint gives 0.25.
Color Graphic::drawColor() const {
  return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
}

float Graphic::PreferredSize(int) const { return -1; }

}  // namespace engine
