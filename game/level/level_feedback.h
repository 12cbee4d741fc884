#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/line_renderer.h"
#include "game/level/hud.h"

#include <cstdint>
#include <vector>

class LevelController;

/// What a level shows the player about how the level goes: the "Level cleared"
/// banner with the level's score and one to three stars, rising while the clear
/// sequence runs (the best stars are kept under "stars" + the scene name), and
/// the hint button, shown after two misses or as the rewarded ad's reward, which
/// draws the stored solution's next shot as a ghost pull at the sling.
class LevelFeedback : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> banner;
  engine::Ref<TextLabel> scoreLabel;
  std::vector<engine::Ref<engine::GameObject>> stars;  // one to three, shown as earned
  engine::Ref<engine::GameObject> hintButton;
  engine::Ref<engine::GameObject> ghost;  // a see-through bird where the hint shot lets go
  engine::Ref<engine::LineRenderer> ghostLine;
  float bannerFrom = -700;  // the banner's height on the screen at the first clear frame
  float bannerTo = 60;      // and at the last
  std::int32_t missesForHint = 2;

  std::int32_t levelScore = 0;
  std::int32_t starsEarned = 0;
  std::int32_t shotsTaken = 0;
  std::int32_t misses = 0;

  void Start() override;
  void Update() override;
  void LateUpdate() override;

  /// Shows the hint button.
  void ShowHint();
  /// Draws the stored solution's shot for the bird now at the sling.
  void OnHintClicked();

  /// Seconds after a release at which a shot that killed nothing counts as a miss.
  static constexpr float kMissAfter = 5;

 private:
  int MonstersDown() const;
  engine::GameObject* BirdAtSling() const;
  void ShowClear();

  engine::Ref<LevelController> controller_;
  std::vector<engine::Ref<engine::GameObject>> birds_;
  std::int32_t startScore_ = 0;
  bool wasDragging_ = false;
  double releasedAt_ = -1;
  int downAtRelease_ = 0;
};
