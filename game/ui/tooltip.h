#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <string>

/// The floating tooltip panel: a header and a content label, a layout element
/// that limits the panel's width once a text is long, and a panel that follows
/// the pointer, opening away from the nearest screen edges.
class Tooltip : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> headerField;
  engine::Ref<engine::Text> contentField;
  engine::Ref<engine::LayoutElement> layoutElement;
  int characterWrapLimit = 80;
  engine::Ref<engine::RectTransform> rectTransform;

  /// Fills the labels (an empty header hides the header label) and switches the
  /// width limit on when either label's text is longer than characterWrapLimit.
  void SetText(const std::string& content, const std::string& header = "");

  void Awake() override;
  /// Puts the panel's pivot and position at the pointer.
  void Update() override;
};
