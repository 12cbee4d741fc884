#pragma once

#include "engine/ui/layout_group.h"

namespace engine {

/// A layout group that stacks its children top to bottom.
class VerticalLayoutGroup : public LayoutGroup {
 public:
  VerticalLayoutGroup() : LayoutGroup(1) { childForceExpandHeight = false; }
};

}  // namespace engine
