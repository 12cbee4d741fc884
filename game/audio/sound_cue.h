#pragma once

#include <string>

namespace game {

/// Asks the scene's audio manager, looked up at each request, to play `name`;
/// nothing when there is no manager.
void PlaySound(const std::string& name);

}  // namespace game
