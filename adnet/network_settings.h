#pragma once

#include "engine/core/outcome.h"

#include "adnet/placement.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace adnet {

/// One house advertisement: a picture (a content path) and its headline.
struct Creative {
  std::string sprite;
  std::string headline;
};

/// How the offline network behaves: its placements, timings and the house ads
/// it rotates through (content/settings/ads.json).
struct NetworkSettings {
  /// From Initialize until the network reports itself initialized.
  float initializeSeconds = 0.5f;
  /// The placement shown when none is named.
  std::string defaultPlacement;
  std::vector<Placement> placements;
  /// Full-screen cards and banner strips, shown in turn.
  std::vector<Creative> cards;
  std::vector<Creative> banners;

  /// The placement with exactly this id (case matters), or nullptr.
  const Placement* Find(const std::string& id) const;

  /// Reads settings from JSON; the error names the faulty entry.
  static engine::Outcome<NetworkSettings> Parse(const nlohmann::json& json);
  /// Reads a settings file; the error names the file and the entry.
  static engine::Outcome<NetworkSettings> Load(const std::filesystem::path& file);
};

}  // namespace adnet
