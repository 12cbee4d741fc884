/*
 * Watches a level's monsters and moves the game on when they are gone. OnEnable takes the list,
 * Update tests it each frame, and every clear frame pays score and health and starts one
 * CountupScore, whose shared counter finally triggers GoToNextLevel. That submits the score and
 * stores progress before it asks for the next scene, and nextLevelAsked_ then stops further clear
 * frames.
 */
#include "game/level/level_controller.h"

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/player_prefs.h"
#include "game/level/bird_health.h"
#include "game/level/level_feedback.h"
#include "game/level/monster.h"
#include "game/level/score_script.h"
#include "game/scenes/scene_plan.h"

#include <array>
#include <string_view>

void LevelController::OnEnable() {
  // Emptied first, because enabling the component again would otherwise list the same monsters
  // twice.
  _monsters.clear();
  _monstersanim.clear();
  for (Monster* m : engine::FindObjectsOfType<Monster>()) _monsters.emplace_back(m);
  for (MonsterWithAnimation* m : engine::FindObjectsOfType<MonsterWithAnimation>()) _monstersanim.emplace_back(m);
}

void LevelController::Start() {
  if (ads) ads->ShowBanner();
}

// A monster that has died but whose object is still active keeps the level open.
bool LevelController::MonstersAreAllDead() const {
  // Monsters leave by deactivating; a destroyed one counts as gone as well.
  for (const auto& m : _monsters)
    if (m && m->gameObject().activeSelf()) return false;
  for (const auto& m : _monstersanim)
    if (m && m->gameObject().activeSelf()) return false;
  return true;
}

void LevelController::Update() {
  if (!nextLevelAsked_ && MonstersAreAllDead()) {
    // With timerEnd at 75, the clear frames add 75 * 500 = 37500 here, and the count-up adds 1 + 2
    // + ... + 74 = 2775.
    ScoreScript::scoreValue += 500;
    StartCoroutine(CountupScore());
    // Looks for the meter on the controller's own object, and skips the healing if there is none.
    if (auto* health = GetComponent<BirdHealth>()) health->RestoreHealth(25);
  }
  // Skips ahead without submitting the score; progress is still stored, and the flag keeps the
  // clear from being counted afterwards.
  if (engine::Input::GetKeyDown("s")) {
    nextSceneLoad = engine::SceneManager::GetActiveScene().buildIndex + 1;
    RaiseLevelReached(nextSceneLoad);
    if (ads) ads->PlayAd();
    nextLevelAsked_ = true;
    engine::SceneManager::LoadScene(_nextLevelName);
  }
  if (engine::Input::GetKeyDown("a")) {
    engine::Debug::Log("You pressed A, score = " + std::to_string(ScoreScript::scoreValue));
    if (PlayfabManager) PlayfabManager->SendLeaderBoard(ScoreScript::scoreValue);
    if (textComponent) textComponent->SetEnabled(true);
  }
  if (engine::Input::GetKeyDown("escape")) engine::SceneManager::LoadScene(ScenePlan::kMenu);
  if (engine::Input::GetKeyDown("c")) engine::SceneManager::LoadScene(ScenePlan::kCredits);
}

engine::Routine LevelController::CountupScore() {
  // The counter belongs to the component, so each new routine continues the count of the one
  // before; it counts clear frames, not seconds.
  ++timerValue;
  if (timerValue < timerEnd) {
    ScoreScript::scoreValue += timerValue;
    co_await engine::WaitForSeconds(1);
  } else {
    GoToNextLevel();
  }
}

void LevelController::GoToNextLevel() {
  const engine::SceneInfo active = engine::SceneManager::GetActiveScene();
  // Progress follows the build order while the load goes by name, so the two agree only when
  // _nextLevelName is the next scene in the build list.
  nextSceneLoad = active.buildIndex + 1;
  engine::Debug::Log("Your Score Is Being Submitted" + std::to_string(ScoreScript::scoreValue));
  if (PlayfabManager) PlayfabManager->SendLeaderBoard(ScoreScript::scoreValue);
  if (PlaysAdAfter(active.name) && ads) ads->PlayAd();
  RaiseLevelReached(nextSceneLoad);
  nextLevelAsked_ = true;
  engine::SceneManager::LoadScene(_nextLevelName);
}

void LevelController::BonusPlay() {
  if (ads)
    ads->PlayRewardedAd([self = engine::Ref<LevelController>(this)] {
      if (self) self->OnRewardedAdSuccess();
    });
}

void LevelController::OnRewardedAdSuccess() {
  if (auto* feedback = engine::FindObjectOfType<LevelFeedback>()) feedback->ShowHint();
}

// With 12 stored, finishing a level whose next index is 5 leaves 12 in place.
void LevelController::RaiseLevelReached(std::int32_t buildIndex) {
  // Replaying an earlier level must not close the levels already reached.
  if (buildIndex > engine::PlayerPrefs::GetInt("levelAt", 0)) engine::PlayerPrefs::SetInt("levelAt", buildIndex);
}

bool LevelController::PlaysAdAfter(const std::string& sceneName) {
  static constexpr std::array<std::string_view, 13> kAdLevels = {"Level4",  "Level9",  "Level14", "Level19", "Level24",
                                                                 "Level29", "Level34", "Level39", "Level44", "Level49",
                                                                 "Level54", "Level59", "Level64"};
  // Whole names are compared, so "Level4" matches but "Level40" does not.
  for (std::string_view name : kAdLevels)
    if (name == sceneName) return true;
  return false;
}
