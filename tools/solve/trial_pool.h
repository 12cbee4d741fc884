#pragma once

#include "tools/solve/level_trial.h"

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace solve {

/// Runs many level replays at once. The game keeps process-wide state (the run
/// score, the log, the screen view), so each parallel lane is a worker process
/// forked at construction that replays levels in-process through the engine for
/// its whole life; trials and results travel as JSON lines over pipes. With one
/// job the trials run in this process, one after another.
class TrialPool {
 public:
  /// `jobs` lanes (at least 1); `content` is the content tree the replays read.
  TrialPool(int jobs, std::filesystem::path content);
  ~TrialPool();
  TrialPool(const TrialPool&) = delete;
  TrialPool& operator=(const TrialPool&) = delete;

  int jobs() const { return jobs_; }
  /// Runs every trial; results come back in the order of `trials`. `progress` is
  /// told the number finished after each one.
  std::vector<TrialResult> Run(const std::vector<TrialSpec>& trials,
                               const std::function<void(size_t done)>& progress = {});
  /// Reads a level's birds and monsters (in this process).
  LevelInfo Inspect(const std::string& level);

 private:
  struct Worker {
    pid_t pid = -1;
    FILE* toWorker = nullptr;
    FILE* fromWorker = nullptr;
    long busyWith = -1;  // index of the trial it runs, -1 when idle
  };
  static void ServeTrials(int in, int out, const std::filesystem::path& content, const std::filesystem::path& dataDir);

  int jobs_;
  std::filesystem::path content_;
  std::filesystem::path scratch_;
  std::unique_ptr<LevelTrial> local_;
  std::vector<Worker> workers_;
};

}  // namespace solve
