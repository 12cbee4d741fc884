/*
 * Lets callers work one shared panel without a reference to it: Awake records the newest instance,
 * and the static calls go through that.
 */
#include "game/ui/tool_tip_system.h"

#include "engine/core/game_object.h"

engine::Ref<ToolTipSystem> ToolTipSystem::current;

void ToolTipSystem::Awake() { current = this; }

void ToolTipSystem::Start() { Hide(); }

void ToolTipSystem::Show(const std::string& content, const std::string& header) {
  ToolTipSystem* system = current.get();
  if (!system || !system->tooltip) return;
  // The texts go in before the panel is activated, so it does not appear with old ones.
  system->tooltip->SetText(content, header);
  system->tooltip->gameObject().SetActive(true);
}

void ToolTipSystem::Hide() {
  ToolTipSystem* system = current.get();
  if (!system || !system->tooltip) return;
  system->tooltip->gameObject().SetActive(false);
}
