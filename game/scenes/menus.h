#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <string>

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class PlayfabManager;

/// The main menu's buttons: a new game, continuing, the other screens, the
/// studio's social page and quitting.
class MainMenu : public engine::Behaviour {
 public:
  void Start() override;
  /// Starts over: wipes the game's preferences (progress, high score, stars and
  /// the remembered e-mail address), resets the run score and loads the next build index.
  void PlayGame();
  void QuitGame();
  /// Resets the run score and loads the level selection.
  void RestartGame();
  /// Resets the run score and loads the main menu.
  void Menu();
  void Credits();
  void HowToPlay();
  /// Opens the studio's page (the deployment settings' address) in the browser.
  void SocialPage();
  /// Loads the level selection with the stored progress.
  void Map();
};

/// The in-game menu of a level: "Fire2" leaves for the main menu; its buttons
/// go back to the level selection or restart the level at a score penalty.
class InGameMenu : public engine::Behaviour {
 public:
  void Update() override;
  /// Loads the level selection.
  void Back();
  /// Takes kReloadPenalty off the run score (not below 0) and loads the level again.
  void Reload();

  static constexpr int kReloadPenalty = 30000;
};

/// The pause button of a level: opens the in-game menu's panel and holds game
/// time still until it is closed or the scene changes.
class PauseMenu : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::GameObject> pauseButton;
  bool paused = false;

  void Update() override;
  void OnDestroy() override;
  void Pause();
  void Resume();
  /// Pause or resume, whichever the game is not.
  void Toggle();
};

/// Credits: "escape", a left click or "Fire1" returns to the main menu.
class creditexit : public engine::Behaviour {
 public:
  void Update() override;
};

/// Returns to the main menu by name (a button, or the end of the credits animation).
class Credit_Return_Menu : public engine::Behaviour {
 public:
  void LoadNewScene();
};

/// Marks the credits animation's state; no behaviour of its own.
class exitcredits : public engine::Behaviour {};

/// The title's message on the main menu: copies the leaderboard manager's
/// message label once, before the first frame.
class MenuTestofTheDay : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> txt;
  engine::Ref<::PlayfabManager> PlayfabManager;

  void Start() override;
};

/// No behaviour.
class dontdestory : public engine::Behaviour {};
