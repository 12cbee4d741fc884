#pragma once

#include "engine/core/math.h"
#include "game/level/level_solution.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace solve {

/// How a bird is pulled, which decides what a pull of 1 means.
enum class BirdKind {
  Pivot,  // BirdNew: pulled around its pivot; a full pull is springRange
  Pull,   // Bird: the launch force grows with the pointer's distance, counted up to 9 units
  Fixed,  // BirdYellow: a fixed force; only the direction counts
};

/// One bird the level offers, in the order the level hands them over.
struct BirdSlot {
  std::string id;
  BirdKind kind = BirdKind::Pivot;
  engine::Vector2 rest{0, 0};  // where the pointer presses it
  float fullPull = 1;          // world units of a pull of 1
  float resetDelay = 5.5f;     // seconds from its release to the next bird
};

using Shot = LevelShot;

/// Turns shots into the input script that plays them: bird i is pressed at its
/// rest position, dragged back over a few frames and released, each bird once
/// the one before has handed over.
class ShotPlan {
 public:
  static constexpr double kFirstPress = 0.5;
  static constexpr int kDragFrames = 6;
  /// Seconds between a bird's hand-over and the press on the next one.
  static constexpr double kSettle = 0.4;

  explicit ShotPlan(std::vector<BirdSlot> birds) : birds_(std::move(birds)) {}

  const std::vector<BirdSlot>& birds() const { return birds_; }
  /// Game time of the press on bird `i`.
  double PressTime(size_t i) const;
  /// Game time of the release of bird `i`.
  double ReleaseTime(size_t i) const;
  /// Game time by which shot `i` has played out: the press on the next bird, or
  /// for the last bird its hand-over plus time for the clear to finish.
  double SettledTime(size_t i) const;
  /// Where the pointer lets go of bird `i` for `shot`.
  engine::Vector2 ReleasePoint(size_t i, const Shot& shot) const;
  /// The input script (a JSON list of events) playing `shots` on the first birds.
  nlohmann::json Events(const std::vector<Shot>& shots) const;

 private:
  std::vector<BirdSlot> birds_;
};

}  // namespace solve
