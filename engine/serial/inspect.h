#pragma once

#include "engine/core/game_object.h"

#include <nlohmann/json.hpp>

namespace engine {

/// An object as the run report shows it: id, name, tag, own active flag, world
/// position and every registered component with its reflected fields' current values.
nlohmann::json InspectObject(const GameObject& object);

}  // namespace engine
