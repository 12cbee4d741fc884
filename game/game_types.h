#pragma once

#include "engine/app/application.h"

namespace game {

/// Registers every component type of the game with the engine's type registry.
void RegisterGameTypes();

/// The game's hooks into the application: its types and its part of the report.
engine::GameHooks Hooks();

}  // namespace game
