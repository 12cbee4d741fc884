/*
 * Start launches a coroutine that sleeps for wait_ seconds and then loads next_, while Update lets
 * a press load it sooner if skippable_ is set.
 */
#include "game/scenes/timer_screens.h"

#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "game/scenes/scene_plan.h"
#include "game/ui/tool_tip_system.h"

void TimerScreen::Start() { StartCoroutine(WaitForIntro()); }

void TimerScreen::Update() {
  if (!skippable_) return;
  // A skip leaves the routine running; the load ends it with the screen.
  if (engine::Input::GetMouseButtonDown(0)) engine::SceneManager::LoadScene(next_);
  if (engine::Input::GetButtonDown("Fire1")) engine::SceneManager::LoadScene(next_);
}

engine::Routine TimerScreen::WaitForIntro() {
  co_await engine::WaitForSeconds(wait_);
  engine::SceneManager::LoadScene(next_);
}

// The first number only fills wait_time; the second is the wait the coroutine uses, so this screen
// leaves after 17 seconds, not 25.
brimdalecontrol::brimdalecontrol() : TimerScreen(25, 17, ScenePlan::kDemo, true) {}
brimdaledemo::brimdaledemo() : TimerScreen(147, 78, ScenePlan::kMenu, true) {}
howtoplaycontrol::howtoplaycontrol() : TimerScreen(25, 22, ScenePlan::kMenu, true) {}
menucontrol::menucontrol() : TimerScreen(147, 65, ScenePlan::kDemo, false) {}

// The base Start must still be called, because it launches the timer.
void menucontrol::Start() {
  ToolTipSystem::Hide();
  TimerScreen::Start();
}
