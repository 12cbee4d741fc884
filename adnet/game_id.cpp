/*
 * Checks the form of a game id and reads the configured one, without validating it.
 */
#include "adnet/game_id.h"

#include "engine/core/asset_paths.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

namespace adnet {

bool IsValidGameId(std::string_view gameId) {
  return gameId.size() == 7 && std::all_of(gameId.begin(), gameId.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string ConfiguredGameId() {
  const auto file = engine::AssetPaths::Resolve("settings/deployment.json");
  if (!file) return "";
  std::ifstream in(*file);
  // With exceptions off, malformed JSON gives a discarded value, which fails the object test below
  // and so returns an empty string.
  const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
  if (!root.is_object() || !root.contains("adsGameId") || !root.at("adsGameId").is_string()) return "";
  return root.at("adsGameId").get<std::string>();
}

}  // namespace adnet
