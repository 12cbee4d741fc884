#pragma once

#include <cstdint>
#include <string>

/// Scores at which a level's clear earns two and three stars; every clear earns one.
struct StarThresholds {
  std::int32_t two = 0;
  std::int32_t three = 0;
};

/// One to three stars for a level's score.
int StarsFor(std::int32_t levelScore, const StarThresholds& thresholds);

/// Thresholds drawn from the score of the level solver's solution: three stars
/// for nearly what the solution scores, two for half of what it earns beyond the
/// clear itself. A level without a solution yet gets thresholds of 0 (three stars).
StarThresholds SuggestedStarThresholds(std::int32_t solutionScore);

/// The preference key of a level's best stars: "stars" + the scene name.
std::string StarsKey(const std::string& sceneName);
