/*
 * Keeps the run score and the labels that show it. Other code adds to the static scoreValue, and
 * ScoreScript copies it to its label and to the preferences on each frame. The game-over screen
 * submits the score when it starts, and its buttons set it back to zero before loading a scene.
 */
#include "game/level/score_script.h"

#include "engine/core/scene_manager.h"
#include "engine/platform/player_prefs.h"
#include "game/ui/tool_tip_system.h"

#include <string>

// Being static, these outlive the components, so a scene load does not reset them.
std::int32_t ScoreScript::scoreValue = 0;
std::int32_t ScoreScript::highscoreValue = 1;
std::int32_t ScoreText::scoreNumber = 0;
std::int32_t HighScoreSC::highscoreValue = 0;

void ScoreScript::Start() {
  points = GetComponent<TextLabel>();
  SetLabelText(points.get(), "Score ");
  // The label's start announces the fixed opening score to the leaderboard.
  if (PlayfabManager) PlayfabManager->SendLeaderBoard(2500);
}

void ScoreScript::Update() {
  UpdatePoints();
  engine::PlayerPrefs::SetInt("HighScore", scoreValue);
}

void ScoreScript::UpdatePoints() { SetLabelText(points.get(), "Score " + std::to_string(scoreValue)); }

void ScoreText::Start() {
  // Unlike the run score, this counter goes back to 0 whenever such a label starts.
  scoreNumber = 0;
  scoreText = GetComponent<TextLabel>();
}

void ScoreText::Update() { SetLabelText(scoreText.get(), "Score: " + std::to_string(scoreNumber)); }

void HighScoreSC::Start() {
  points = GetComponent<TextLabel>();
  SetLabelText(points.get(), "High Score ");
}

void HighScoreSC::Update() { UpdatePoints(); }

void HighScoreSC::UpdatePoints() { SetLabelText(points.get(), "High Score " + std::to_string(highscoreValue)); }

void currentlevel::Start() {
  levelat = GetComponent<TextLabel>();
  // The level comes from the scene's build index: index 5 gives level 3 and the text "Level 3".
  level = ScenePlan::LevelOf(engine::SceneManager::GetActiveScene().buildIndex);
  SetLabelText(levelat.get(), "Level " + std::to_string(level));
}

void gameoversc::Start() {
  if (PlayfabManager) PlayfabManager->SendLeaderBoard(ScoreScript::scoreValue);
}

void gameoversc::RestartGame() {
  // The score has to be cleared here because loading a scene leaves the static value alone.
  ScoreScript::scoreValue = 0;
  ToolTipSystem::Hide();
  engine::SceneManager::LoadScene(kLevelSelectScene);
}

void gameoversc::Menu() {
  ScoreScript::scoreValue = 0;
  ToolTipSystem::Hide();
  engine::SceneManager::LoadScene(kMenuScene);
}
