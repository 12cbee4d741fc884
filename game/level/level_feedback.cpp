/*
 * Gives the player feedback on shots and on a cleared level. Before the clear, Update turns the
 * end of a drag into a counted shot, judges it after a delay and offers a hint after enough
 * misses; a click on the hint places a ghost from the stored solution. Once the controller's
 * timerValue is above zero, Update stands aside and LateUpdate refreshes the banner, score and
 * stars each frame.
 */
#include "game/level/level_feedback.h"

#include "engine/core/asset_paths.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/player_prefs.h"
#include "engine/ui/rect_transform.h"
#include "game/level/level_controller.h"
#include "game/level/level_solution.h"
#include "game/level/level_stars.h"
#include "game/level/monster.h"
#include "game/level/pulled_bird.h"
#include "game/level/score_script.h"

#include <algorithm>

namespace {

bool IsDragging(const engine::GameObject& bird) {
  // Asks through the base class, so the check works for whichever kind of bird the object carries.
  const auto* b = bird.GetComponent<PulledBird>();
  return b && b->IsDragging();
}

void SetActive(engine::GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

void LevelFeedback::Start() {
  controller_ = engine::FindObjectOfType<LevelController>();
  // The run score carries over from earlier levels, so the level's own score is the difference
  // from this value.
  startScore_ = ScoreScript::scoreValue;
  birds_.clear();
  // Objects with a full pull above zero count as birds. Activity is not tested here, so birds
  // still waiting for their turn can be listed as well.
  for (engine::Scene* scene : engine::Runtime::Current()->loadedScenes())
    for (const auto& go : scene->objects())
      if (FullPullOf(*go) > 0) birds_.emplace_back(go.get());
  SetActive(banner.get(), false);
  SetActive(hintButton.get(), false);
  SetActive(ghost.get(), false);
}

int LevelFeedback::MonstersDown() const {
  int down = 0;
  if (!controller_) return down;
  // A monster counts as down from the moment it has died, even while its object is still active;
  // this is earlier than the controller's own test for a clear.
  for (const auto& m : controller_->_monsters)
    if (!m || m->_hasDied || !m->gameObject().activeSelf()) ++down;
  for (const auto& m : controller_->_monstersanim)
    if (!m || m->_hasDied || !m->gameObject().activeSelf()) ++down;
  return down;
}

engine::GameObject* LevelFeedback::BirdAtSling() const {
  // With several active birds, the first in list order is taken.
  for (const auto& bird : birds_)
    if (bird && bird->activeInHierarchy()) return bird.get();
  return nullptr;
}

void LevelFeedback::LateUpdate() {
  // After every Update, so the last clear frame's score counts before the next level loads.
  if (controller_ && controller_->timerValue > 0) ShowClear();
}

void LevelFeedback::Update() {
  if (controller_ && controller_->timerValue > 0) return;
  // A release is the end of a drag; a shot that has brought no monster down
  // by kMissAfter seconds later is a miss.
  bool dragging = false;
  for (const auto& bird : birds_)
    if (bird && bird->activeInHierarchy() && IsDragging(*bird)) dragging = true;
  const double now = engine::Time::time();
  // True only in the frame where dragging stops. A further release before the last shot was judged
  // replaces its time and count, so only the newer shot is judged.
  if (wasDragging_ && !dragging) {
    ++shotsTaken;
    releasedAt_ = now;
    downAtRelease_ = MonstersDown();
    SetActive(ghost.get(), false);
  }
  wasDragging_ = dragging;
  if (releasedAt_ >= 0 && now - releasedAt_ >= kMissAfter) {
    // A shot released with 2 monsters down is a miss if the count is still 2 now.
    if (MonstersDown() == downAtRelease_) ++misses;
    // A negative time means that no shot is waiting, so each one is judged at most once.
    releasedAt_ = -1;
    if (misses >= missesForHint) ShowHint();
  }
}

// Runs again every clear frame because the score is still growing, and stars can be added along
// the way.
void LevelFeedback::ShowClear() {
  SetActive(hintButton.get(), false);
  SetActive(ghost.get(), false);
  SetActive(banner.get(), true);
  levelScore = ScoreScript::scoreValue - startScore_;
  starsEarned = StarsFor(levelScore, {controller_->twoStarScore, controller_->threeStarScore});
  SetLabelText(scoreLabel.get(), "Score " + std::to_string(levelScore));
  // Indexes start at 0, so two earned stars show entries 0 and 1 and hide the rest.
  for (size_t i = 0; i < stars.size(); ++i) SetActive(stars[i].get(), static_cast<std::int32_t>(i) < starsEarned);
  if (banner)
    if (auto* rect = banner->GetComponent<engine::RectTransform>()) {
      // At clear frame 30 of 75, t is 0.4 and the eased value is 1 - 0.6 * 0.6 = 0.64, so the
      // banner has covered 64% of its way.
      const float t = std::clamp(
          static_cast<float>(controller_->timerValue) / static_cast<float>(controller_->timerEnd), 0.0f, 1.0f);
      // Eases out: quick at first, settling at the top.
      const float eased = 1 - (1 - t) * (1 - t);
      rect->anchoredPosition.y = bannerFrom + (bannerTo - bannerFrom) * eased;
    }
  const std::string key = StarsKey(engine::SceneManager::GetActiveScene().name);
  // Only a better result is written, so a weaker replay keeps the stored stars.
  if (starsEarned > engine::PlayerPrefs::GetInt(key, 0)) engine::PlayerPrefs::SetInt(key, starsEarned);
}

void LevelFeedback::ShowHint() {
  // The rewarded advertisement can call this during the clear, where the button would cover the
  // banner's moment.
  if (controller_ && controller_->timerValue > 0) return;
  SetActive(hintButton.get(), true);
}

void LevelFeedback::OnHintClicked() {
  const std::string level = engine::SceneManager::GetActiveScene().name;
  LevelSolution solution;
  const auto file = engine::AssetPaths::Resolve("solutions/" + level + ".json");
  // An empty shot list has to stop here too, since size() - 1 below would wrap round to a huge
  // index.
  if (!file || !LoadLevelSolution(*file, solution) || solution.shots.empty()) {
    engine::Debug::Log("No stored solution for " + level);
    return;
  }
  // The active bird supplies the rest point and the pull length. With 2 stored shots and 3 taken,
  // the index is held at 1.
  engine::GameObject* bird = BirdAtSling();
  if (!bird || !ghost) return;
  // The solution's shot for this bird; past its end, its last shot again.
  const size_t index = std::min(static_cast<size_t>(shotsTaken), solution.shots.size() - 1);
  const engine::Vector3 at = bird->transform().position();
  const engine::Vector2 rest{at.x, at.y};
  const engine::Vector2 to = ReleasePoint(rest, FullPullOf(*bird), solution.shots[index]);
  // The bird's own z is kept, so the ghost and its line lie at the same depth as the bird.
  ghost->transform().SetPosition({to.x, to.y, at.z});
  if (ghostLine) {
    ghostLine->SetPositionCount(2);
    ghostLine->SetPositions({{rest.x, rest.y, at.z}, {to.x, to.y, at.z}});
  }
  // Shown last, once it is in place; the next release hides it again.
  ghost->SetActive(true);
}
