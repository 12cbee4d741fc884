/*
 * Turns the stored "levelAt" build index into what the player can press, and raises it as goals
 * are reached. At start, LevelSelection disables the buttons past the progress, and ProgressPage
 * picks a page and a selected button from the same preference. LevelButton then copies its
 * button's state to the lock, caption and stars each frame. Levels and selection screen meet in
 * that preference, so both must keep level N at build index N + 2.
 */
#include "game/scenes/level_selection.h"

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/physics2d/collider2d.h"
#include "engine/platform/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_image.h"
#include "game/scenes/scene_plan.h"
#include "game/ui/tool_tip_system.h"

#include <algorithm>

namespace {

/// The furthest of `levels` levels a stored progress opens; the first one is always open.
int FurthestOpenLevel(std::int32_t levelAt, int levels) {
  // Values below the first level's index, such as the default 2, would otherwise give level 0 or
  // less.
  if (levelAt < ScenePlan::kFirstLevel) return 1;
  // With 72 buttons, 28 gives level 26, while 75 would give 73 and is capped at 72.
  return std::min(ScenePlan::LevelOf(levelAt), levels);
}

}  // namespace

void LevelSelection::Start() {
  // With "levelAt" at 5, button 2 (2 + 3 = 5) stays open and button 3 (6) closes, so levels 1 to 3
  // can be played.
  const std::int32_t levelAt = engine::PlayerPrefs::GetInt(kLevelAtKey, kDefaultLevelAt);
  // Button i opens level i + 1 at build index i + 3; the first one is always open.
  for (size_t i = 1; i < lvlButtons.size(); ++i)
    if (static_cast<std::int32_t>(i) + 3 > levelAt)
      if (engine::Button* b = lvlButtons[i].get()) b->interactable = false;
}

void LevelSecections::Menu() { engine::SceneManager::LoadScene(ScenePlan::kStartup); }

void levelselectionmenucredsbuts::MainMenu() {
  ToolTipSystem::Hide();
  engine::SceneManager::LoadScene(ScenePlan::kMenu);
}

void levelselectionmenucredsbuts::Reload() {
  engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex);
}

void levelselectionmenucredsbuts::Credits() {
  ToolTipSystem::Hide();
  engine::SceneManager::LoadScene(ScenePlan::kCredits);
}

void levelselectionmenucredsbuts::Levels1to25() { ToolTipSystem::Hide(); }
void levelselectionmenucredsbuts::Levels25to48() { ToolTipSystem::Hide(); }
void levelselectionmenucredsbuts::Levels49to72() { ToolTipSystem::Hide(); }

void DeletePreferences::Update() {
  if (engine::Input::GetKeyDown("m")) engine::PlayerPrefs::DeleteAll();
}

std::string LevelButton::StarsKey(int level) { return "starsLevel" + std::to_string(level); }

void LevelButton::Start() {
  // The clamp keeps an out-of-range stored count within the three stars; a missing key counts as
  // none.
  bestStars = std::clamp(engine::PlayerPrefs::GetInt(StarsKey(level), 0), 0, 3);
  for (size_t i = 0; i < stars.size(); ++i)
    if (engine::UiImage* star = stars[i].get())
      star->color = static_cast<std::int32_t>(i) < bestStars ? litColor : unlitColor;
}

void LevelButton::Update() {
  // The level selection closes buttons before their first frame; the face follows.
  const bool open = button && button->interactable;
  // A missing button counts as closed, so the lock shows.
  if (lockIcon) lockIcon->SetActive(!open);
  if (caption) caption->SetActive(open);
  if (starRow) starRow->SetActive(open);
}

void PanelSwitch::ShowOnly(int index) {
  for (size_t i = 0; i < panels.size(); ++i)
    if (engine::GameObject* panel = panels[i].get()) panel->SetActive(static_cast<int>(i) == index);
  // Markers read the panels' active state, so they are updated after the panels have switched.
  ShowMarkers();
}

void PanelSwitch::Start() { ShowMarkers(); }

void PanelSwitch::ShowMarkers() {
  for (size_t i = 0; i < markers.size(); ++i) {
    engine::GameObject* marker = markers[i].get();
    // A marker without a matching panel is hidden.
    const engine::GameObject* panel = i < panels.size() ? panels[i].get() : nullptr;
    if (marker) marker->SetActive(panel && panel->activeSelf());
  }
}

// No panel has index -1, so the loop in ShowOnly deactivates them all.
void PanelSwitch::HideAll() { ShowOnly(-1); }

void ProgressPage::Start() {
  // A page size below 1 is turned away here because it divides the level number below.
  if (!pages || !selection || levelsPerPage < 1) return;
  const auto& buttons = selection->lvlButtons;
  const int levels = static_cast<int>(buttons.size());
  if (levels == 0) return;
  const int furthest = FurthestOpenLevel(
      engine::PlayerPrefs::GetInt(LevelSelection::kLevelAtKey, LevelSelection::kDefaultLevelAt), levels);
  // Levels count from 1 and pages from 0: with 24 per page, level 24 gives 23 / 24 = page 0 and
  // level 25 gives page 1.
  pages->ShowOnly((furthest - 1) / levelsPerPage);
  for (int i = 0; i < levels; ++i)
    if (engine::Button* b = buttons[static_cast<size_t>(i)].get()) b->firstSelected = i + 1 == furthest;
  // The screen's first control took the selection as it was enabled; keys start here instead.
  engine::EventSystem* events = engine::EventSystem::current();
  // furthest lies between 1 and the button count, so the index is in range.
  if (engine::Button* b = buttons[static_cast<size_t>(furthest - 1)].get(); events && b) events->SetSelected(b);
}

void MoveToNextLevel::Start() { nextSceneLoad = engine::SceneManager::GetActiveScene().buildIndex + 1; }

void MoveToNextLevel::OnCollisionEnter2DWith(engine::Collider2D& other) {
  if (other.gameObject().tag != "Player") return;
  if (engine::SceneManager::GetActiveScene().buildIndex == 51) {
    engine::Debug::Log("You Completed ALL Levels");
    engine::SceneManager::LoadScene(51);
    return;
  }
  engine::SceneManager::LoadScene(nextSceneLoad);
  // Progress only rises here: finishing level 2 (next index 5) with 9 stored leaves 9.
  if (engine::PlayerPrefs::GetInt(LevelSelection::kLevelAtKey) < nextSceneLoad)
    engine::PlayerPrefs::SetInt(LevelSelection::kLevelAtKey, nextSceneLoad);
}

void exitarea::OnTriggerEnter2DWith(engine::Collider2D& other) {
  if (other.gameObject().tag == "Monster") other.gameObject().SetActive(false);
}
