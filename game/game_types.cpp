/*
 * Gathers the game's setup for the engine in one hook object: type registration, system
 * installation and an extra report value. The registrars run in a fixed sequence, with the level
 * types before the ad types because the ad presenter is registered with a level type as its base.
 */
#include "game/game_types.h"

#include "adnet/ad_system.h"
#include "game/ads/register_ads_types.h"
#include "game/audio/audio_manager.h"
#include "game/input/register_input_types.h"
#include "game/launchers/register_launchers_types.h"
#include "game/launchers/register_prediction_types.h"
#include "game/level/register_level_types.h"
#include "game/level/score_script.h"
#include "game/online/online_service.h"
#include "game/online/register_online_types.h"
#include "game/scenes/register_scene_types.h"
#include "game/side/register_side_types.h"
#include "game/ui/ui_types.h"
#include "game/world/register_destructible_types.h"
#include "game/world/register_world_types.h"

namespace game {

void RegisterGameTypes() {
  AudioManager::Register();
  RegisterUiTypes();
  RegisterLevelTypes();
  RegisterAdsTypes();
  RegisterWorldTypes();
  RegisterDestructibleTypes();
  RegisterSideTypes();
  RegisterInputTypes();
  RegisterPredictionTypes();
  RegisterOnlineTypes();
  RegisterSceneTypes();
  RegisterLaunchersTypes();
}

engine::GameHooks Hooks() {
  engine::GameHooks hooks;
  hooks.registerTypes = RegisterGameTypes;
  hooks.installSystems = OnlineService::Install;
  // The previous installer is captured by value before the assignment replaces it, so the new hook
  // runs the online service first and then the ad system.
  hooks.installSystems = [online = hooks.installSystems](engine::Application& app) {
    if (online) online(app);
    adnet::AdSystem::Install(app.runtime());
  };
  // Reads the static score when the hook runs, not when Hooks is called.
  hooks.extendReport = [](nlohmann::json& report) { report["scoreValue"] = ScoreScript::scoreValue; };
  return hooks;
}

}  // namespace game
