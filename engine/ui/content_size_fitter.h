#pragma once

#include "engine/core/component.h"
#include "engine/serial/field_codec.h"

namespace engine {

/// How a content-size fitter sizes one axis.
enum class FitMode { Unconstrained, PreferredSize };

template <>
struct EnumNames<FitMode> {
  static constexpr std::pair<FitMode, const char*> names[] = {{FitMode::Unconstrained, "Unconstrained"},
                                                              {FitMode::PreferredSize, "PreferredSize"}};
};

/// Sizes its object's rectangle to the object's preferred size (its text, its
/// layout group's children, or its LayoutElement), so a panel grows with its
/// content. The size grows away from the pivot.
class ContentSizeFitter : public Behaviour {
 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
};

}  // namespace engine
