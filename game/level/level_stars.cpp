#include "game/level/level_stars.h"

#include <algorithm>

namespace {
/// What the clear sequence alone adds: 75 × 500 + (1 + … + 74).
constexpr std::int32_t kClearBonus = 40275;
/// Thresholds are rounded down to this, so they read well on the banner.
constexpr std::int32_t kRounding = 50;

std::int32_t RoundDown(std::int32_t score) { return score / kRounding * kRounding; }
}  // namespace

int StarsFor(std::int32_t levelScore, const StarThresholds& thresholds) {
  if (levelScore >= thresholds.three) return 3;
  if (levelScore >= thresholds.two) return 2;
  return 1;
}

StarThresholds SuggestedStarThresholds(std::int32_t solutionScore) {
  if (solutionScore <= 0) return {};
  const std::int32_t beyond = std::max(0, solutionScore - kClearBonus);
  return {RoundDown(kClearBonus + beyond / 2), RoundDown(solutionScore - beyond / 10)};
}

std::string StarsKey(const std::string& sceneName) { return "stars" + sceneName; }
