#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/level/hud.h"
#include "game/level/services.h"
#include "game/scenes/scene_plan.h"

#include <cstdint>

/// The run score, shared by the whole game and kept across scene loads, and the
/// level's score label, which also keeps the "HighScore" preference current.
class ScoreScript : public engine::Behaviour {
 public:
  static std::int32_t scoreValue;
  /// Kept for the high-score screens; nothing changes it.
  static std::int32_t highscoreValue;

  engine::Ref<ScoreSubmitter> PlayfabManager;
  engine::Ref<TextLabel> points;
  engine::Ref<TextLabel> highscore;

  void Start() override;
  void Update() override;
  /// Shows "Score " and the run score.
  void UpdatePoints();
};

/// A label of a counter of its own, reset when the label starts.
class ScoreText : public engine::Behaviour {
 public:
  static std::int32_t scoreNumber;
  engine::Ref<TextLabel> scoreText;

  void Start() override;
  void Update() override;
};

/// A label of the high score counter.
class HighScoreSC : public engine::Behaviour {
 public:
  static std::int32_t highscoreValue;
  engine::Ref<TextLabel> points;

  void Start() override;
  void Update() override;
  /// Shows "High Score " and the counter.
  void UpdatePoints();
};

/// The level-number label: the scene at build index N + 2 shows "Level N".
class currentlevel : public engine::Behaviour {
 public:
  std::int32_t level = 0;
  engine::Ref<TextLabel> levelat;

  void Start() override;
};

/// The game-over screen: submits the run score when it opens; its buttons
/// start a new run from the level selection or the main menu.
class gameoversc : public engine::Behaviour {
 public:
  engine::Ref<ScoreSubmitter> PlayfabManager;

  /// Build index of the level selection.
  static constexpr int kLevelSelectScene = ScenePlan::kLevelSelect;
  /// Build index of the main menu.
  static constexpr int kMenuScene = ScenePlan::kMenu;

  void Start() override;
  /// Resets the run score and loads the level selection.
  void RestartGame();
  /// Resets the run score and loads the main menu.
  void Menu();
};

/// Holds the level-cleared panel for the scene's interface.
class LevelCleared : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> Panel;
};
