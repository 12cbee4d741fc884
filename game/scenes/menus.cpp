/*
 * Carries out the choices of the main menu, the in-level menus and the credits, mostly by loading
 * a scene from ScenePlan. The run score is a static value that outlives scene loads, so the
 * methods that begin a new run reset it before loading. PauseMenu shares the global time scale
 * with the rest of the game and must hand it back at 1. The main menu's message is copied from the
 * leaderboard manager's label.
 */
#include "game/scenes/menus.h"

#include "backend/deployment_settings.h"
#include "engine/app/application.h"
#include "engine/core/asset_paths.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/player_prefs.h"
#include "engine/platform/url_opener.h"
#include "engine/ui/text.h"
#include "game/level/score_script.h"
#include "game/online/playfab_manager.h"
#include "game/scenes/scene_plan.h"
#include "game/ui/tool_tip_system.h"

namespace {
int ActiveIndex() { return engine::SceneManager::GetActiveScene().buildIndex; }
}  // namespace

void MainMenu::Start() { ToolTipSystem::Hide(); }

void MainMenu::PlayGame() {
  // Wiped before the load, so the next scene starts from the default progress.
  engine::PlayerPrefs::DeleteAll();
  ScoreScript::scoreValue = 0;
  // Relative to the active scene: from the menu at index 1 this leads to the level selection at 2.
  engine::SceneManager::LoadScene(ActiveIndex() + 1);
}

void MainMenu::QuitGame() { engine::Application::Quit(); }

void MainMenu::RestartGame() {
  // Unlike PlayGame, this leaves the preferences alone, so unlocked levels and stars remain.
  ScoreScript::scoreValue = 0;
  engine::SceneManager::LoadScene(ScenePlan::kLevelSelect);
}

void MainMenu::Menu() {
  ScoreScript::scoreValue = 0;
  engine::SceneManager::LoadScene(ScenePlan::kMenu);
}

void MainMenu::Credits() { engine::SceneManager::LoadScene(ScenePlan::kCredits); }

void MainMenu::HowToPlay() { engine::SceneManager::LoadScene(ScenePlan::kHowToPlay); }

void MainMenu::SocialPage() {
  // The address comes from a settings file; if that is absent or fails to load, a warning is
  // logged and the menu carries on.
  const auto file = engine::AssetPaths::Resolve("settings/deployment.json");
  if (!file) {
    engine::Debug::LogWarning("Deployment settings settings/deployment.json not found; no social page to open");
    return;
  }
  try {
    engine::OpenURL(backend::DeploymentSettings::Load(*file).socialPageUrl);
  } catch (const backend::DeploymentSettingsError& e) {
    engine::Debug::LogWarning(e.what());
  }
}

// Goes to the same scene as RestartGame but keeps the run score.
void MainMenu::Map() { engine::SceneManager::LoadScene(ScenePlan::kLevelSelect); }

void InGameMenu::Update() {
  if (engine::Input::GetButtonDown("Fire2")) engine::SceneManager::LoadScene(ScenePlan::kMenu);
}

void InGameMenu::Back() { engine::SceneManager::LoadScene(ScenePlan::kLevelSelect); }

void InGameMenu::Reload() {
  ScoreScript::scoreValue -= kReloadPenalty;
  // A score of 50000 drops to 20000; 20000 would become -10000 and is set to 0.
  if (ScoreScript::scoreValue <= 0) ScoreScript::scoreValue = 0;
  engine::SceneManager::LoadScene(ActiveIndex());
}

void PauseMenu::Update() {
  if (engine::Input::GetKeyDown("p")) Toggle();
}

// The time scale is global, so leaving a level while paused would otherwise freeze the next scene.
// An unpaused menu leaves the scale untouched.
void PauseMenu::OnDestroy() {
  // Time stands still only while this level's menu is open.
  if (paused) engine::Time::SetTimeScale(1);
}

// The flag, the time scale and the two objects change together here and in Resume; OnDestroy
// relies on the flag to know whether time is stopped.
void PauseMenu::Pause() {
  paused = true;
  engine::Time::SetTimeScale(0);
  if (panel) panel->SetActive(true);
  if (pauseButton) pauseButton->SetActive(false);
}

void PauseMenu::Resume() {
  paused = false;
  engine::Time::SetTimeScale(1);
  if (panel) panel->SetActive(false);
  if (pauseButton) pauseButton->SetActive(true);
}

void PauseMenu::Toggle() {
  if (paused) Resume();
  else Pause();
}

void creditexit::Update() {
  if (engine::Input::GetKeyDown("escape")) engine::SceneManager::LoadScene(ScenePlan::kMenu);
  if (engine::Input::GetMouseButtonDown(0)) engine::SceneManager::LoadScene(ScenePlan::kMenu);
  if (engine::Input::GetButtonDown("Fire1")) engine::SceneManager::LoadScene(ScenePlan::kMenu);
}

// The name is a string_view, so a std::string is built for the load by name.
void Credit_Return_Menu::LoadNewScene() { engine::SceneManager::LoadScene(std::string(ScenePlan::kMenuName)); }

void MenuTestofTheDay::Start() {
  txt = GetComponent<engine::Text>();
  // If any link is missing, the label keeps the text it already has.
  if (!txt || !PlayfabManager || !PlayfabManager->messageText) return;
  txt->text = PlayfabManager->messageText->text;
}
