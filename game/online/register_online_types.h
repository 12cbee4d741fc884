#pragma once

namespace game {

/// Registers the online components (PlayfabManager, PlayFabLogin, PlayFabSignUpScript).
void RegisterOnlineTypes();

}  // namespace game
