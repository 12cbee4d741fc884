#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/ui/tooltip.h"

#include <string>

/// The tooltip overlay: one per scene that shows tooltips. The most recently
/// created one is current; the static Show and Hide work its panel and do
/// nothing without one.
class ToolTipSystem : public engine::Behaviour {
 public:
  static engine::Ref<ToolTipSystem> current;
  engine::Ref<Tooltip> tooltip;

  /// Fills the current system's panel with the texts and shows it.
  static void Show(const std::string& content, const std::string& header = "");
  /// Hides the current system's panel.
  static void Hide();

  void Awake() override;
  void Start() override;
};
