#pragma once

#include <string>

namespace adnet {

/// What a placement shows: a banner strip, a full-screen video the viewer may
/// skip, or a rewarded video that runs to its end.
enum class PlacementKind { Banner, Video, RewardedVideo };

/// One placement of the network as its settings describe it. Times are seconds.
struct Placement {
  std::string id;
  PlacementKind kind = PlacementKind::Video;
  /// From the end of initialization until the first advertisement is ready.
  float readyAfterInit = 1;
  /// From the end of a show (or an unloaded banner) until the next one is ready.
  float readyAfterShow = 1;
  /// Videos: how long the advertisement runs.
  float length = 5;
  /// Videos: when the skip button appears; never for rewarded videos.
  float skipAfter = 0;

  bool isFullScreen() const { return kind != PlacementKind::Banner; }
  /// Whether the viewer may ever skip it.
  bool isSkippable() const { return kind == PlacementKind::Video && skipAfter < length; }
};

}  // namespace adnet
