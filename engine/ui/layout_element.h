#pragma once

#include "engine/core/component.h"

namespace engine {

/// Overrides the sizes layout groups and fitters read for its object. A
/// negative value means "no wish" and leaves the object's own size; switched
/// off, it overrides nothing. With `ignoreLayout` the parent's group leaves the object alone.
class LayoutElement : public Behaviour {
 public:
  bool ignoreLayout = false;
  float preferredWidth = -1;
  float preferredHeight = -1;
  float flexibleWidth = -1;
  float flexibleHeight = -1;
};

}  // namespace engine
