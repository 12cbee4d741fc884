/*
 * Finds shots that clear a level by extending sequences one bird at a time and replaying each
 * candidate through the trial pool. Solve joins the kept sequences with CoarseGrid, Evaluate
 * replays and ranks them by Better, and Around supplies a second, finer batch. The bird loop ends
 * as soon as a sequence clears, then the finalists are replayed over several seeds and random
 * scripts gauge the difficulty. Solve resets trials_ and its batches add to it, so calls on one
 * instance must not overlap.
 */
#include "tools/solve/level_search.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

namespace solve {
namespace {

bool SameShots(const std::vector<Shot>& a, const std::vector<Shot>& b) { return a == b; }

/// The angles of the coarse grid: from a flat shot to a steep lob.
constexpr float kLowestAngle = -15, kHighestAngle = 80;

}  // namespace

LevelSearch::LevelSearch(TrialPool& pool, SearchOptions options, Progress progress)
    : pool_(pool), options_(options), progress_(std::move(progress)) {}

std::vector<Shot> LevelSearch::CoarseGrid(BirdKind kind, float angleStep) {
  // A fixed-force bird ignores the pull; only its direction is searched.
  const std::vector<float> pulls =
      kind == BirdKind::Fixed ? std::vector<float>{1.0f} : std::vector<float>{0.55f, 0.7f, 0.85f, 1.0f};
  std::vector<Shot> grid;
  // The floor of half a degree keeps the loop finite when the step is zero or negative.
  const float step = std::max(angleStep, 0.5f);
  // The small tolerance keeps the last angle despite rounding in the repeated additions. A step of
  // 5 gives 20 angles from -15 to 80, hence 80 shots with four pulls, or 20 for a fixed-force
  // bird.
  for (float angle = kLowestAngle; angle <= kHighestAngle + 1e-3f; angle += step)
    for (float pull : pulls) grid.push_back({angle, pull});
  return grid;
}

std::vector<Shot> LevelSearch::Around(const Shot& shot, BirdKind kind) {
  // The widest offset is half the default grid step, so the neighbourhoods of adjacent grid angles
  // meet midway. The pull offsets do the same for the grid's spacing of 0.15.
  const std::vector<float> angleSteps = {-2.5f, -1.25f, 0, 1.25f, 2.5f};
  const std::vector<float> pullSteps =
      kind == BirdKind::Fixed ? std::vector<float>{0} : std::vector<float>{-0.075f, -0.035f, 0, 0.035f, 0.075f};
  std::vector<Shot> near;
  for (float da : angleSteps)
    for (float dp : pullSteps) {
      // The centre shot has already been replayed.
      if (da == 0 && dp == 0) continue;
      // Clamping can return the centre shot itself: at pull 1.0 with no angle change, both upward
      // offsets give 1.0 again. Solve drops such repeats of ranked sequences.
      const float pull = std::clamp(shot.pull + dp, 0.2f, 1.0f);
      near.push_back({shot.angle + da, pull});
    }
  return near;
}

// A strict ordering, as the sort requires: equal outcomes return false both ways. Any clear beats
// any failure, and among clears fewer shots come first, so a two-bird clear outranks a three-bird
// one with more health. Failures are ordered by monsters left before anything else.
bool LevelSearch::Better(const Node& a, const Node& b) {
  const TrialResult& x = a.result;
  const TrialResult& y = b.result;
  if (x.cleared != y.cleared) return x.cleared;
  if (x.cleared) {
    if (a.shots.size() != b.shots.size()) return a.shots.size() < b.shots.size();
    if (x.health != y.health) return x.health > y.health;
    return x.score > y.score;
  }
  if (x.monstersLeft != y.monstersLeft) return x.monstersLeft < y.monstersLeft;
  if (x.gameOver != y.gameOver) return !x.gameOver;
  if (x.score != y.score) return x.score > y.score;
  return x.health > y.health;
}

TrialSpec LevelSearch::Spec(const std::string& level, const ShotPlan& plan, const std::vector<Shot>& shots,
                            unsigned seed) const {
  TrialSpec spec;
  spec.level = level;
  spec.seed = seed;
  spec.events = plan.Events(shots);
  // Plays until the last shot has settled; an empty sequence uses the first bird's time.
  spec.until = plan.SettledTime(shots.empty() ? 0 : shots.size() - 1);
  return spec;
}

std::vector<LevelSearch::Node> LevelSearch::Evaluate(const std::string& stage, const std::string& level,
                                                     const ShotPlan& plan, std::vector<std::vector<Shot>> sequences,
                                                     unsigned seed) {
  std::vector<TrialSpec> specs;
  specs.reserve(sequences.size());
  // Specs keep the order of the sequences, because results are matched to them by index below. The
  // sequences can be moved from only after this loop.
  for (const auto& shots : sequences) specs.push_back(Spec(level, plan, shots, seed));
  const size_t total = specs.size();
  const auto results = pool_.Run(specs, [&](size_t done) {
    if (progress_) progress_(stage, done, total);
  });
  trials_ += static_cast<long>(total);
  std::vector<Node> nodes;
  for (size_t i = 0; i < sequences.size(); ++i) nodes.push_back({std::move(sequences[i]), results[i]});
  // Stable, so ties keep their candidate order and the ranking repeats for equal results.
  std::stable_sort(nodes.begin(), nodes.end(), Better);
  return nodes;
}

LevelReport LevelSearch::Solve(const std::string& level) {
  const auto started = std::chrono::steady_clock::now();
  trials_ = 0;
  LevelReport report;
  report.level = level;
  const LevelInfo info = pool_.Inspect(level);
  report.loaded = info.loaded;
  report.birdsOffered = static_cast<int>(info.birds.size());
  report.monsters = info.monsters;
  if (!info.loaded || info.birds.empty()) return report;
  const ShotPlan plan(info.birds);

  // One empty sequence starts the beam, so the first batch is just the grid. With three kept
  // sequences and 80 grid shots, a later batch has 240.
  std::vector<Node> beam = {Node{}};
  std::vector<Node> cleared;
  for (size_t bird = 0; bird < info.birds.size() && cleared.empty(); ++bird) {
    const BirdKind kind = info.birds[bird].kind;
    const std::string stage = level + " bird " + std::to_string(bird + 1);
    std::vector<std::vector<Shot>> sequences;
    for (const Node& node : beam)
      for (const Shot& shot : CoarseGrid(kind, options_.angleStep)) {
        auto shots = node.shots;
        shots.push_back(shot);
        sequences.push_back(std::move(shots));
      }
    std::vector<Node> ranked = Evaluate(stage + " grid", level, plan, std::move(sequences), options_.seed);

    // Refine around the best few: the clearing ones if any, else the most promising.
    std::vector<std::vector<Shot>> finer;
    // At least three sequences are refined, even when the beam is narrower.
    const size_t around = std::min<size_t>(ranked.size(), static_cast<size_t>(std::max(options_.beam, 3)));
    for (size_t i = 0; i < around; ++i)
      for (const Shot& shot : Around(ranked[i].shots.back(), kind)) {
        auto shots = ranked[i].shots;
        // Only the newest shot varies; the shots of earlier birds stay as the beam carried them.
        shots.back() = shot;
        if (std::none_of(ranked.begin(), ranked.end(), [&](const Node& n) { return SameShots(n.shots, shots); }))
          finer.push_back(std::move(shots));
      }
    std::vector<Node> refined = Evaluate(stage + " refine", level, plan, std::move(finer), options_.seed);
    // Both batches are ranked together, since a refined shot may fall behind a grid shot.
    ranked.insert(ranked.end(), refined.begin(), refined.end());
    std::stable_sort(ranked.begin(), ranked.end(), Better);

    for (const Node& node : ranked)
      if (node.result.cleared) cleared.push_back(node);
    beam.clear();
    for (const Node& node : ranked) {
      if (static_cast<int>(beam.size()) >= options_.beam) break;
      // A sequence that ended in game over has no play left for the next bird.
      if (node.result.gameOver) continue;
      beam.push_back(node);
    }
    if (beam.empty()) break;
  }

  if (!cleared.empty()) {
    // The finalists are checked over every seed; the one that holds best wins.
    if (static_cast<int>(cleared.size()) > options_.finalists) cleared.resize(static_cast<size_t>(options_.finalists));
    // Specs are laid out in blocks, one per finalist, with the seeds in order inside. With 8
    // seeds, finalist 2 at seed offset 3 is result 2 * 8 + 3 = 19.
    std::vector<TrialSpec> specs;
    for (const Node& node : cleared)
      for (int s = 0; s < options_.seeds; ++s)
        specs.push_back(Spec(level, plan, node.shots, options_.seed + static_cast<unsigned>(s)));
    const size_t total = specs.size();
    const auto results = pool_.Run(specs, [&](size_t done) {
      if (progress_) progress_(level + " seeds", done, total);
    });
    trials_ += static_cast<long>(total);
    // Starting at -1 accepts the first finalist even if it holds for no seed. The strict
    // comparison leaves a tie with the earlier one, which ranked higher.
    int bestHeld = -1;
    for (size_t i = 0; i < cleared.size(); ++i) {
      int held = 0;
      for (int s = 0; s < options_.seeds; ++s)
        if (results[i * static_cast<size_t>(options_.seeds) + static_cast<size_t>(s)].cleared) ++held;
      if (held > bestHeld) {
        bestHeld = held;
        report.shots = cleared[i].shots;
        report.health = cleared[i].result.health;
        report.score = cleared[i].result.score;
      }
    }
    report.solved = true;
    report.seedsHeld = bestHeld;
    report.seedsTried = options_.seeds;
  }

  if (options_.randomTrials > 0) {
    // Seeded from the options, so a repeated search draws the same scripts.
    std::mt19937 draw(options_.seed);
    std::uniform_real_distribution<float> angle(kLowestAngle, kHighestAngle), pull(0.2f, 1.0f);
    std::vector<TrialSpec> specs;
    for (int i = 0; i < options_.randomTrials; ++i) {
      std::vector<Shot> shots;
      for (size_t b = 0; b < info.birds.size(); ++b) {
        const float a = angle(draw);
        shots.push_back({a, pull(draw)});
      }
      specs.push_back(Spec(level, plan, shots, options_.seed));
    }
    const size_t total = specs.size();
    const auto results = pool_.Run(specs, [&](size_t done) {
      if (progress_) progress_(level + " random", done, total);
    });
    trials_ += static_cast<long>(total);
    const auto clears = std::count_if(results.begin(), results.end(), [](const TrialResult& r) { return r.cleared; });
    report.randomShare = static_cast<double>(clears) / static_cast<double>(results.size());
  }
  report.trials = trials_;
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return report;
}

}  // namespace solve
