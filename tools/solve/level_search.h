#pragma once

#include "tools/solve/level_trial.h"
#include "tools/solve/shot_plan.h"
#include "tools/solve/trial_pool.h"

#include <functional>
#include <string>
#include <vector>

namespace solve {

struct SearchOptions {
  unsigned seed = 1;       // the seed the solution is found with
  int seeds = 8;           // seeds seed, seed + 1, ... the found clear is checked with
  int beam = 3;            // partial shot sequences kept from one bird to the next
  int randomTrials = 100;  // random scripts played to measure how hard the level is
  int finalists = 6;       // clearing sequences checked over every seed
  float angleStep = 5;     // degrees between the coarse grid's angles
};

/// What the search found for one level.
struct LevelReport {
  std::string level;
  int birdsOffered = 0;
  int monsters = 0;
  bool loaded = false;
  bool solved = false;      // a clearing sequence was found
  std::vector<Shot> shots;  // the best clearing sequence (its length: the fewest birds that clear)
  int seedsHeld = 0;        // seeds of the check for which it clears
  int seedsTried = 0;
  float health = 0;        // health left at the clear, with the search's seed
  int score = 0;           // the level's score by the end of its clear, with the search's seed
  double randomShare = 0;  // share of random scripts that clear
  long trials = 0;         // replays the search ran
  double seconds = 0;      // wall time of the search
  /// Done: the solution clears for at least six of eight seeds within the health budget.
  bool done() const { return solved && seedsHeld * 8 >= seedsTried * 6 && health > 0; }
};

/// Searches the release of each bird in turn: a coarse grid of angles and pulls,
/// refined around the best shots, with a beam of the best partial sequences
/// carried from one bird to the next. Every trial replays the level from its
/// load with all shots so far.
class LevelSearch {
 public:
  /// `progress(stage, done, total)` follows the trials of each batch.
  using Progress = std::function<void(const std::string& stage, size_t done, size_t total)>;
  LevelSearch(TrialPool& pool, SearchOptions options, Progress progress = {});

  LevelReport Solve(const std::string& level);

  /// The coarse grid of shots for a bird of `kind`, `angleStep` degrees apart.
  static std::vector<Shot> CoarseGrid(BirdKind kind, float angleStep = 5);
  /// Shots around `shot`, finer than the coarse grid.
  static std::vector<Shot> Around(const Shot& shot, BirdKind kind);

 private:
  struct Node {
    std::vector<Shot> shots;
    TrialResult result;
  };
  /// True when `a` is the better outcome.
  static bool Better(const Node& a, const Node& b);
  std::vector<Node> Evaluate(const std::string& stage, const std::string& level, const ShotPlan& plan,
                             std::vector<std::vector<Shot>> sequences, unsigned seed);
  TrialSpec Spec(const std::string& level, const ShotPlan& plan, const std::vector<Shot>& shots, unsigned seed) const;

  TrialPool& pool_;
  SearchOptions options_;
  Progress progress_;
  long trials_ = 0;
};

}  // namespace solve
