#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/level/hud.h"
#include "game/level/services.h"

#include <cstdint>
#include <string>
#include <vector>

class Monster;
class MonsterWithAnimation;

/// Runs a level: records its monsters, and in every frame in which all of them
/// are gone adds to the run score; on the 75th such frame submits the score,
/// stores the level reached and loads the next level. Also answers the
/// development keys "s", "a", "escape" and "c".
class LevelController : public engine::Behaviour {
 public:
  engine::Ref<AdPresenter> ads;
  engine::Ref<engine::Behaviour> textComponent;
  engine::Ref<ScoreSubmitter> PlayfabManager;
  std::int32_t timerValue = 0;
  std::int32_t timerEnd = 75;
  float timerTick = 1.5f;
  std::int32_t nextSceneLoad = 0;
  std::int32_t highestLevel = 0;
  std::string _nextLevelName;
  std::string _highestLevelName;
  std::vector<engine::Ref<Monster>> _monsters;
  std::vector<engine::Ref<MonsterWithAnimation>> _monstersanim;
  engine::Ref<TextLabel> levelClearedTMP;
  /// The level's scores for two and three stars (a clear earns at least one),
  /// set from the level solver's suggestions.
  std::int32_t twoStarScore = 0;
  std::int32_t threeStarScore = 0;

  /// Kept for the fade that ends the level; nothing sets it yet.
  engine::GameObject* CrossFade_animEnd() const { return crossFadeAnimEnd_.get(); }

  void OnEnable() override;
  void Start() override;
  void Update() override;

  /// True when no recorded monster's object is active (also when none was recorded).
  bool MonstersAreAllDead() const;
  /// One clear frame's count-up: the clear-frame number while below timerEnd,
  /// else the move to the next level.
  engine::Routine CountupScore();
  /// Submits the run score, shows the full-screen ad after the listed levels,
  /// raises "levelAt" to the next build index and loads `_nextLevelName`.
  void GoToNextLevel();
  /// Asks for a rewarded advertisement.
  void BonusPlay();
  /// The rewarded advertisement's reward: the level's hint button appears.
  void OnRewardedAdSuccess();

  /// Stores `buildIndex` under "levelAt" unless a higher level is already open.
  static void RaiseLevelReached(std::int32_t buildIndex);
  /// True for the levels after which the full-screen advertisement shows.
  static bool PlaysAdAfter(const std::string& sceneName);

 private:
  engine::Ref<engine::GameObject> crossFadeAnimEnd_;
  /// Set once the next level has been asked for: a load that fails leaves the
  /// level standing, and its clear must not be counted and submitted again.
  bool nextLevelAsked_ = false;
};
