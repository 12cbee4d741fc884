#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Button;
class Collider2D;
class GameObject;
class Text;
class UiImage;
}  // namespace engine

/// The level-selection screen: before its first frame, every level button
/// beyond the stored progress "levelAt" becomes non-interactable.
class LevelSelection : public engine::Behaviour {
 public:
  /// The level buttons in level order: index 0 opens level 1.
  std::vector<engine::Ref<engine::Button>> lvlButtons;

  void Start() override;

  /// The progress key: the highest build index the screen unlocks.
  static constexpr const char* kLevelAtKey = "levelAt";
  /// "levelAt" when the key is missing: only level 1 is open.
  static constexpr std::int32_t kDefaultLevelAt = 2;
};

/// The level-section menu button.
class LevelSecections : public engine::Behaviour {
 public:
  /// Loads the start-up scene.
  void Menu();
};

/// The level-selection screen's own buttons: menu, reload, credits and the three pages.
class levelselectionmenucredsbuts : public engine::Behaviour {
 public:
  /// Hides the tooltip overlay, then loads the main menu.
  void MainMenu();
  /// Loads the active scene again.
  void Reload();
  /// Hides the tooltip overlay, then loads the credits.
  void Credits();
  /// Page buttons: each hides the tooltip overlay (the page itself is switched by the button).
  void Levels1to25();
  void Levels25to48();
  void Levels49to72();
};

/// The development key "m": wipes the game's preferences (progress, high
/// score, stars); the engine's own settings stay.
class DeletePreferences : public engine::Behaviour {
 public:
  void Update() override;
};

/// A level button's face: its number, a lock while it cannot be pressed, and
/// the best stars of its level (preference "stars" + scene name, 0 to 3).
class LevelButton : public engine::Behaviour {
 public:
  std::int32_t level = 1;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::GameObject> lockIcon;
  engine::Ref<engine::GameObject> caption;
  engine::Ref<engine::GameObject> starRow;
  /// Three star images, lit up to the stored count.
  std::vector<engine::Ref<engine::UiImage>> stars;
  engine::Color litColor = engine::Color::White();
  engine::Color unlitColor{0.1f, 0.17f, 0.25f, 0.35f};
  /// The stars shown, read before the first frame.
  std::int32_t bestStars = 0;

  void Start() override;
  void Update() override;

  /// The preference key of a level's best stars ("starsLevel12").
  static std::string StarsKey(int level);
};

/// Shows one of its panels and hides the others (pages of buttons, sub-menus).
/// Marker i (a tab's highlight) shows exactly while panel i does, from the
/// first frame on.
class PanelSwitch : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> panels;
  std::vector<engine::Ref<engine::GameObject>> markers;

  /// Shows panel `index` alone; an index outside the list hides them all.
  void ShowOnly(int index);
  void HideAll();
  void Start() override;

 private:
  void ShowMarkers();
};

/// Opens the level selection on the page that holds the furthest level the
/// player may start ("levelAt"), and lets keys and pads start from that
/// level's button, so a returning player lands where they left off.
class ProgressPage : public engine::Behaviour {
 public:
  /// The screen's pages of level buttons.
  engine::Ref<PanelSwitch> pages;
  /// The level buttons in level order, as `LevelSelection` holds them.
  engine::Ref<LevelSelection> selection;
  std::int32_t levelsPerPage = 24;

  void Start() override;
};

/// Moves on to the next level when the player's bird reaches it (a goal area).
class MoveToNextLevel : public engine::Behaviour {
 public:
  std::int32_t nextSceneLoad = 0;

  void Start() override;
  /// Given the collider that reached the area: the player's bird loads the next
  /// level and raises "levelAt" to it.
  void OnCollisionEnter2DWith(engine::Collider2D& other);
};

/// An area that takes monsters out of play.
class exitarea : public engine::Behaviour {
 private:
  /// Given a collider that entered the area: a monster's object is deactivated.
  void OnTriggerEnter2DWith(engine::Collider2D& other);
};
