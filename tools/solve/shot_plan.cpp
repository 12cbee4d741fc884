#include "tools/solve/shot_plan.h"

#include <cmath>

namespace solve {
namespace {
constexpr double kFrame = 1.0 / 60.0;
/// Seconds from the last hand-over that a clear needs: the last monster's one
/// second of dying and the controller's 75 clear frames, with a margin.
constexpr double kClearTail = 3.5;
/// Scripted times sit mid-frame so that rounding never moves an event a frame.
constexpr double kHalfFrame = kFrame / 2;
}  // namespace

double ShotPlan::PressTime(size_t i) const {
  double t = kFirstPress;
  for (size_t k = 0; k < i && k < birds_.size(); ++k) t += (kDragFrames + 1) * kFrame + birds_[k].resetDelay + kSettle;
  return t;
}

double ShotPlan::ReleaseTime(size_t i) const { return PressTime(i) + (kDragFrames + 1) * kFrame; }

double ShotPlan::SettledTime(size_t i) const {
  if (i + 1 < birds_.size()) return PressTime(i + 1) - kFrame;
  return ReleaseTime(i) + (i < birds_.size() ? birds_[i].resetDelay : 0) + kClearTail;
}

engine::Vector2 ShotPlan::ReleasePoint(size_t i, const Shot& shot) const {
  const BirdSlot& bird = birds_.at(i);
  return ::ReleasePoint(bird.rest, bird.fullPull, shot);
}

nlohmann::json ShotPlan::Events(const std::vector<Shot>& shots) const {
  nlohmann::json events = nlohmann::json::array();
  auto round = [](double t) { return std::round((t + kHalfFrame) * 1e4) / 1e4; };
  for (size_t i = 0; i < shots.size() && i < birds_.size(); ++i) {
    const engine::Vector2 rest = birds_[i].rest;
    const engine::Vector2 to = ReleasePoint(i, shots[i]);
    const double press = PressTime(i);
    events.push_back({{"t", round(press)}, {"pointer", "down"}, {"world", {rest.x, rest.y}}});
    for (int f = 1; f <= kDragFrames; ++f) {
      const float share = static_cast<float>(f) / kDragFrames;
      const engine::Vector2 at = rest + (to - rest) * share;
      events.push_back({{"t", round(press + f * kFrame)}, {"pointer", "move"}, {"world", {at.x, at.y}}});
    }
    events.push_back({{"t", round(ReleaseTime(i))}, {"pointer", "up"}});
  }
  return events;
}

}  // namespace solve
