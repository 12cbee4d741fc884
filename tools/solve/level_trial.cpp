/*
 * Runs a level headless in this process, either to read its birds and monsters or to play a
 * scripted replay, and converts specs and results to and from JSON. Inspect and Run each empty the
 * data directory, zero the process-wide score and start their own Application. Run then steps
 * frames until the time is up, a quit is requested or the scene changes, and judges the outcome
 * from the end scene, the clear time and the stored level. Calls must not overlap within a process
 * or on one data directory, since they share that state.
 */
#include "tools/solve/level_trial.h"

#include "engine/app/application.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/player_prefs.h"
#include "game/game_types.h"
#include "game/level/bird.h"
#include "game/level/bird_health.h"
#include "game/level/bird_new.h"
#include "game/level/bird_yellow.h"
#include "game/level/level_controller.h"
#include "game/level/level_solution.h"
#include "game/level/monster.h"
#include "game/level/pulled_bird.h"
#include "game/level/score_script.h"

#include <algorithm>
#include <fstream>
#include <set>

namespace solve {
namespace {

engine::AppOptions Options(const std::filesystem::path& content, const std::filesystem::path& dataDir,
                           const std::string& level, unsigned seed) {
  engine::AppOptions options;
  options.headless = true;
  options.scene = level;
  options.seed = seed;
  options.content = content.string();
  options.dataDir = dataDir.string();
  options.logLevel = "error";
  return options;
}

/// A fresh data directory: every replay starts with an empty preference store.
void FreshDirectory(const std::filesystem::path& dir) {
  // A failed removal is passed over, while a failure to create the directory throws.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  std::filesystem::create_directories(dir);
}

// Sums two separate monster lists, skipping empty entries, inactive objects and monsters already
// marked as died.
int MonstersLeft(const LevelController& controller) {
  int left = 0;
  for (const auto& m : controller._monsters)
    if (m && m->gameObject().activeSelf() && !m->_hasDied) ++left;
  for (const auto& m : controller._monstersanim)
    if (m && m->gameObject().activeSelf() && !m->_hasDied) ++left;
  return left;
}

/// The health of the bird in play: the lowest meter on an active bird.
float PlayingBirdHealth(const LevelController* controller) {
  float health = 0;
  bool found = false;
  engine::Runtime* runtime = engine::Runtime::Current();
  if (!runtime) return health;
  for (BirdHealth* meter : runtime->activeScene().ComponentsOf<BirdHealth>()) {
    if (!meter->gameObject().activeInHierarchy()) continue;
    // A meter on the controller's own object does not belong to a bird.
    if (controller && &meter->gameObject() == &controller->gameObject()) continue;
    // The flag keeps the initial 0 out of the minimum: meters of 80 and 60 give 60. With no meter
    // found the result stays 0.
    health = found ? std::min(health, meter->health) : meter->health;
    found = true;
  }
  return health;
}

}  // namespace

nlohmann::json ToJson(const TrialResult& r) {
  return {
      {"cleared", r.cleared}, {"gameOver", r.gameOver}, {"clearTime", r.clearTime}, {"monstersLeft", r.monstersLeft},
      {"score", r.score},     {"health", r.health},     {"frames", r.frames},       {"endScene", r.endScene},
      {"levelAt", r.levelAt}};
}

// Missing fields take the defaults of an unfinished replay; a clearTime of -1 means no clear was
// seen.
TrialResult TrialResultFromJson(const nlohmann::json& j) {
  TrialResult r;
  r.cleared = j.value("cleared", false);
  r.gameOver = j.value("gameOver", false);
  r.clearTime = j.value("clearTime", -1.0);
  r.monstersLeft = j.value("monstersLeft", 0);
  r.score = j.value("score", 0);
  r.health = j.value("health", 0.0f);
  r.frames = j.value("frames", 0L);
  r.endScene = j.value("endScene", std::string());
  r.levelAt = j.value("levelAt", 0);
  return r;
}

nlohmann::json ToJson(const TrialSpec& s) {
  return {{"level", s.level}, {"seed", s.seed}, {"events", s.events}, {"until", s.until}};
}

TrialSpec TrialSpecFromJson(const nlohmann::json& j) {
  TrialSpec s;
  s.level = j.value("level", std::string());
  s.seed = j.value("seed", 1u);
  // Checked first because indexing a const JSON object with an absent key is undefined.
  if (j.contains("events")) s.events = j["events"];
  s.until = j.value("until", 10.0);
  return s;
}

LevelTrial::LevelTrial(std::filesystem::path content, std::filesystem::path dataDir)
    : content_(std::move(content)), dataDir_(std::move(dataDir)) {}

LevelInfo LevelTrial::Inspect(const std::string& level) const {
  LevelInfo info;
  info.name = level;
  FreshDirectory(dataDir_);
  ScoreScript::scoreValue = 0;
  engine::Application app(Options(content_, dataDir_, level, 1), game::Hooks());
  // On a failed start the info carries only the name, with loaded still false.
  if (!app.Start()) return info;
  engine::Scene& scene = app.runtime().activeScene();
  info.loaded = true;
  info.buildIndex = scene.buildIndex();

  // The chain of birds starts at the active bird that no other bird hands over to.
  std::set<const engine::GameObject*> handedTo;
  for (const auto& go : scene.objects()) {
    if (auto* b = go->GetComponent<BirdNew>(); b && b->nextBird) handedTo.insert(b->nextBird.get());
    if (auto* b = go->GetComponent<Bird>(); b && b->nextBird) handedTo.insert(b->nextBird.get());
  }
  const engine::GameObject* current = nullptr;
  for (const auto& go : scene.objects()) {
    // The first match in scene order wins. A bird that another one hands over to is excluded even
    // if it is active.
    if (go->GetComponent<PulledBird>() && go->activeInHierarchy() && !handedTo.count(go.get())) {
      current = go.get();
      break;
    }
  }
  std::set<const engine::GameObject*> seen;
  // The seen set ends the walk when the references form a loop: A to B and back to A yields two
  // slots.
  while (current && !seen.count(current)) {
    seen.insert(current);
    BirdSlot slot;
    slot.id = current->id;
    const engine::Vector3 at = current->transform().position();
    slot.rest = {at.x, at.y};
    const engine::GameObject* next = nullptr;
    slot.fullPull = FullPullOf(*current);
    // The component decides both the kind and how the chain goes on. Only the first two kinds name
    // a next bird, so a fixed-force bird ends the list.
    if (auto* b = current->GetComponent<BirdNew>()) {
      slot.kind = BirdKind::Pivot;
      slot.resetDelay = BirdNew::kResetDelay;
      next = b->nextBird.get();
    } else if (auto* pulled = current->GetComponent<Bird>()) {
      slot.kind = BirdKind::Pull;
      slot.resetDelay = Bird::kResetDelay;
      next = pulled->nextBird.get();
    } else if (current->GetComponent<BirdYellow>()) {
      slot.kind = BirdKind::Fixed;
      slot.resetDelay = BirdYellow::kResetDelay;
    }
    info.birds.push_back(slot);
    current = next;
  }
  // Counts monsters whether active or not, unlike MonstersLeft.
  for (const auto& go : scene.objects())
    if (go->GetComponent<MonsterBase>()) ++info.monsters;
  ScoreScript::scoreValue = 0;
  return info;
}

TrialResult LevelTrial::Run(const TrialSpec& spec) const {
  TrialResult result;
  FreshDirectory(dataDir_);
  const std::filesystem::path script = dataDir_ / "input.json";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the application starts.
  std::ofstream(script) << spec.events.dump();
  // The run score is process-wide: every replay starts from the process's start.
  ScoreScript::scoreValue = 0;
  engine::AppOptions options = Options(content_, dataDir_, spec.level, spec.seed);
  options.inputScript = script.string();
  engine::Application app(options, game::Hooks());
  if (!app.Start()) {
    result.endScene = "";
    return result;
  }
  engine::Runtime& runtime = app.runtime();
  // Read before the first frame, because the active scene may be a different one by the end.
  const int buildIndex = runtime.activeScene().buildIndex();
  engine::Ref<LevelController> controller(engine::FindObjectOfType<LevelController>());
  // These starting values stand if the scene changes in the first frame or no frame runs at all.
  int monstersLeft = controller ? MonstersLeft(*controller) : 0;
  float health = PlayingBirdHealth(controller.get());
  // The tolerance treats a time within rounding error of the limit as reached, which avoids an
  // extra frame.
  while (runtime.time().time + 1e-9 < spec.until && !runtime.quitRequested()) {
    app.Frame();
    // Leaves before the controller is used, since it belongs to the scene just left.
    if (runtime.activeScene().name() != spec.level) break;
    if (!controller) continue;
    // The first clear frame fixes time, health and monster count. Once clearTime is set, the block
    // below no longer updates them.
    if (result.clearTime < 0 && controller->MonstersAreAllDead()) {
      result.clearTime = runtime.time().time;
      health = PlayingBirdHealth(controller.get());
      monstersLeft = 0;
    }
    if (result.clearTime < 0) {
      monstersLeft = MonstersLeft(*controller);
      health = PlayingBirdHealth(controller.get());
    }
  }
  result.frames = static_cast<long>(runtime.time().frameCount);
  result.endScene = runtime.activeScene().name();
  result.levelAt = engine::PlayerPrefs::GetInt("levelAt", 0);
  // A clear needs all three signs: the scene changed, the monsters were seen dead, and the next
  // level was stored. For build index 5 that means a levelAt of 6; the preference store began
  // empty, so the value comes from this replay.
  result.cleared = result.endScene != spec.level && result.clearTime >= 0 && result.levelAt == buildIndex + 1;
  // Leaving the scene in any other way counts as a lost game; running out of time in the level is
  // neither outcome.
  result.gameOver = !result.cleared && result.endScene != spec.level;
  result.monstersLeft = result.cleared ? 0 : monstersLeft;
  result.health = result.gameOver ? 0 : health;
  // The score must be read before the reset on the next line.
  result.score = ScoreScript::scoreValue;
  ScoreScript::scoreValue = 0;
  return result;
}

}  // namespace solve
