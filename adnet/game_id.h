#pragma once

#include <string>
#include <string_view>

namespace adnet {

/// True for exactly seven decimal digits.
bool IsValidGameId(std::string_view gameId);

/// The game identifier of this deployment ("adsGameId" of
/// content/settings/deployment.json); "" when the file or the entry is missing.
std::string ConfiguredGameId();

}  // namespace adnet
