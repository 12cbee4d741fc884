/*
 * UI and collider pointer events meet in the same Enter and Exit. Enter starts a delayed show;
 * Exit both cancels and hides, which covers a show still waiting as well as one already made.
 */
#include "game/ui/tool_tip_trigger.h"

#include "game/ui/tool_tip_system.h"

engine::TweenHandle ToolTipTrigger::delay;

void ToolTipTrigger::Start() { ToolTipSystem::Hide(); }

void ToolTipTrigger::Enter() {
  // The texts are copied: the show may fire after this trigger is gone.
  delay = engine::Tween::DelayedCall(kShowDelay, [c = content, h = header] { ToolTipSystem::Show(c, h); });
}

void ToolTipTrigger::Exit() {
  if (delay.id != 0) engine::Tween::Cancel(delay.id);
  ToolTipSystem::Hide();
}

void ToolTipTrigger::OnPointerEnter(const engine::PointerEventData&) { Enter(); }
void ToolTipTrigger::OnPointerExit(const engine::PointerEventData&) { Exit(); }
void ToolTipTrigger::OnMouseEnter() { Enter(); }
void ToolTipTrigger::OnMouseExit() { Exit(); }
