#pragma once

#include "engine/ui/layout_group.h"

namespace engine {

/// A layout group that sets its children side by side, left to right.
class HorizontalLayoutGroup : public LayoutGroup {
 public:
  HorizontalLayoutGroup() : LayoutGroup(0) { childForceExpandWidth = false; }
};

}  // namespace engine
