#include "game/game_types.h"

#include "game/audio/audio_manager.h"
#include "game/input/register_input_types.h"
#include "game/level/register_level_types.h"
#include "game/level/score_script.h"
#include "game/ui/ui_types.h"
#include "game/world/register_world_types.h"

namespace game {

void RegisterGameTypes() {
  AudioManager::Register();
  RegisterInputTypes();
  RegisterUiTypes();
  RegisterLevelTypes();
  RegisterWorldTypes();
}

engine::GameHooks Hooks() {
  engine::GameHooks hooks;
  hooks.registerTypes = RegisterGameTypes;
  hooks.extendReport = [](nlohmann::json& report) { report["scoreValue"] = ScoreScript::scoreValue; };
  return hooks;
}

}  // namespace game
