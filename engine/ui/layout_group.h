#pragma once

#include "engine/core/component.h"
#include "engine/render/glyph_mesh.h"
#include "engine/ui/rect_offset.h"

namespace engine {

/// Places the active children of its object in a row or a column inside its
/// rectangle less `padding`, `spacing` apart. Along each axis it either sets the
/// children's sizes (`childControlWidth` / `Height`: their preferred size, or
/// their own where they have no wish, plus any flexible share of the room
/// left) or leaves them; `childForceExpand...` hands the room left to every
/// child. What is left over is placed by `childAlignment`. The group sets the
/// children's rectangles; their authored anchors, positions and sizes stay.
class LayoutGroup : public Behaviour {
 public:
  RectOffset padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;

  /// 0 for a row, 1 for a column.
  int stackAxis() const { return axis_; }

 protected:
  explicit LayoutGroup(int axis) : axis_(axis) {}

 private:
  int axis_;
};

}  // namespace engine
