#pragma once

namespace game {

/// Registers the component types of the controllers and their tools.
void RegisterInputTypes();

}  // namespace game
