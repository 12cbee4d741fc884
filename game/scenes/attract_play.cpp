/*
 * Plays a level inside the current scene over and over, driven by a recorded pointer script. Awake
 * loads and checks the script, and Start runs Cycle, which destroys the old copy, waits a frame,
 * brings a fresh one and resets script, pointer and clock. Update plays the recording while
 * playing_ is set. If the script cannot be read or parsed, scriptText_ stays empty: the level
 * still comes and goes, but nothing is played.
 */
#include "game/scenes/attract_play.h"

#include "engine/app/application.h"
#include "engine/core/asset_paths.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/serial/type_registry.h"
#include "game/level/score_script.h"

#include <algorithm>
#include <fstream>
#include <sstream>

void AttractPlay::Awake() {
  // scoreValue is static and outlives this component, so OnDestroy puts this value back after the
  // played shots.
  scoreBefore_ = ScoreScript::scoreValue;
  const auto file = engine::AssetPaths::Resolve(script);
  std::ifstream in(file.value_or(script));
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) {
    engine::Debug::LogWarning("AttractPlay: no shot to play from " + script);
    return;
  }
  if (const engine::Status parsed = shot_.Parse(text.str()); !parsed) {
    engine::Debug::LogWarning("AttractPlay: no shot to play from " + script + ": " + parsed.error().message);
    return;
  }
  scriptText_ = text.str();
}

void AttractPlay::Start() { StartCoroutine(Cycle()); }

// Seconds into the present cycle: begun at 40.0, a clock of 42.5 gives 2.5, the time Update hands
// to the script.
double AttractPlay::cycleTime() const { return engine::Time::timeAsDouble() - cycleStart_; }

// One listed component at any depth drops the root with everything under it.
bool AttractPlay::Dropped(const engine::GameObject& root) const {
  std::vector<const engine::GameObject*> pending{&root};
  while (!pending.empty()) {
    const engine::GameObject* go = pending.back();
    pending.pop_back();
    for (const auto& c : go->components())
      if (const engine::TypeInfo* type = engine::TypeRegistry::Instance().Of(*c))
        if (std::find(dropTypes.begin(), dropTypes.end(), type->name) != dropTypes.end()) return true;
    for (engine::Transform* child : go->transform().children()) pending.push_back(&child->gameObject());
  }
  return false;
}

void AttractPlay::BringLevel() {
  engine::Runtime* runtime = engine::Runtime::Current();
  if (!runtime) return;
  std::unique_ptr<engine::Scene> staged = runtime->Stage(level);
  if (!staged) return;
  for (engine::GameObject* root : staged->GetRootGameObjects()) {
    if (Dropped(*root)) continue;
    // Remembered so that Cycle can destroy this copy. Dropped roots stay in staged, which ends
    // with this call.
    objects_.emplace_back(root);
    gameObject().scene().Adopt(*root, true);
  }
}

engine::Routine AttractPlay::Cycle() {
  while (true) {
    // Cleared before the objects go, so Update stays idle until the next copy is ready.
    playing_ = false;
    for (const auto& o : objects_)
      if (o) engine::Destroy(o.get());
    objects_.clear();
    // The old copy leaves at the end of this frame; the new one comes in the next.
    co_await engine::NextFrame();
    BringLevel();
    if (!scriptText_.empty()) {
      shot_ = engine::InputScript();
      shot_.Parse(scriptText_);  // parsed once in Awake: the same text cannot fail now
    }
    pointerState_ = engine::InputState();
    pointer_ = std::make_unique<engine::ColliderPointer>();
    cycleStart_ = engine::Time::timeAsDouble();
    playing_ = !scriptText_.empty();
    // The cycle's length is fixed: the level is replaced after this wait even if the script has
    // input left.
    co_await engine::WaitForSeconds(cycleSeconds);
  }
}

void AttractPlay::Update() {
  if (!playing_ || !pointer_) return;
  shot_.Apply(cycleTime(), pointerState_, engine::Application::WorldToScreen);
  pointerState_.BeginFrame();
  // The birds read the recorded pointer; the player's own input stays the screen's.
  engine::InputStandIn recorded(pointerState_);
  pointer_->Update();
}

void AttractPlay::OnDestroy() { ScoreScript::scoreValue = scoreBefore_; }
