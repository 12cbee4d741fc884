#pragma once

#include "engine/core/component.h"
#include "engine/tween/tween.h"
#include "engine/ui/pointer_handlers.h"

#include <string>

/// Shows its texts in the tooltip overlay half a second after the pointer
/// enters its UI element or collider; leaving cancels the pending show and
/// hides the overlay. The pending show's handle is shared by all triggers, so
/// leaving cancels only the most recently started one.
class ToolTipTrigger : public engine::Behaviour, public engine::PointerEnterHandler, public engine::PointerExitHandler {
 public:
  static constexpr float kShowDelay = 0.5f;
  /// The most recently started delayed show (id 0 before the first).
  static engine::TweenHandle delay;
  std::string header;
  std::string content;

  void Start() override;
  void OnPointerEnter(const engine::PointerEventData& data) override;
  void OnPointerExit(const engine::PointerEventData& data) override;
  void OnMouseEnter() override;
  void OnMouseExit() override;

 private:
  void Enter();
  void Exit();
};
