/*
 * Gives the ad tests a common set of network settings and a listener that turns each notification
 * into a line of text. A test builds its network from the settings, registers the listener, lets
 * time pass and compares the recorded lines, so the wording of those lines is part of what the
 * tests check.
 */
#pragma once

#include "adnet/ad_listener.h"
#include "adnet/network_settings.h"

#include <string>
#include <vector>

namespace vantor::testing {

/// Short, distinct timings so each test sees a whole timeline in a few seconds.
inline adnet::NetworkSettings TestSettings() {
  adnet::NetworkSettings s;
  s.initializeSeconds = 0.5f;
  s.defaultPlacement = "interstitial";
  // The numbers are, in order, seconds to the first load, seconds to reload, length and earliest
  // skip. So "video" loads 1 s after initialization, runs 4 s, can be skipped after 2 s and is
  // ready again 3 s after it ends.
  s.placements = {
      {"banner", adnet::PlacementKind::Banner, 1, 2, 0, 0},
      {"video", adnet::PlacementKind::Video, 1, 3, 4, 2},
      {"rewardedVideo", adnet::PlacementKind::RewardedVideo, 2, 3, 3, 3},
      {"interstitial", adnet::PlacementKind::Video, 0.5f, 3, 2, 1},
  };
  s.cards = {{"sprites/ads/card_levels.svg", "Card one"}, {"sprites/ads/card_flappy.svg", "Card two"}};
  s.banners = {{"sprites/ads/banner_levels.svg", "Strip"}};
  return s;
}

/// Writes down every notification as one line of text.
class RecordingListener : public adnet::AdListener {
 public:
  std::vector<std::string> heard;
  void OnAdsReady(const std::string& id) override { heard.push_back("ready " + id); }
  void OnAdsDidError(const std::string& message) override { heard.push_back("error " + message); }
  void OnAdsDidStart(const std::string& id) override { heard.push_back("start " + id); }
  void OnAdsDidFinish(const std::string& id, adnet::ShowResult r) override {
    heard.push_back(std::string("finish ") + id + " " + adnet::ToString(r));
  }
  bool Heard(const std::string& line) const {
    for (const auto& h : heard)
      if (h == line) return true;
    return false;
  }
};

}  // namespace vantor::testing
