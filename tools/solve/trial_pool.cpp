/*
 * Spreads level replays over forked worker processes and gathers the results in the order of the
 * trials. Run gives an idle worker one trial as a JSON line, waits on the reply pipes with poll
 * and hands that worker its next trial once it has answered. ServeTrials is the other end of the
 * exchange: it reads a line, replays the trial and answers until its input ends. With one job
 * nothing is forked and the local runner does the work.
 */
#include "tools/solve/trial_pool.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace solve {
namespace {

/// Reads one line; false at the end of the stream.
bool ReadLine(FILE* in, std::string& line) {
  line.clear();
  char buffer[4096];
  // A line longer than the buffer arrives in pieces, which are joined until the newline turns up.
  while (std::fgets(buffer, sizeof buffer, in)) {
    line += buffer;
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      return true;
    }
  }
  // Text that ends without a newline still counts as a line; an empty one here means the stream is
  // over.
  return !line.empty();
}

// The dump has no raw newlines, so one value is one line. Without the flush it could sit in the
// stdio buffer while the other process waits for it.
void WriteLine(FILE* out, const nlohmann::json& j) {
  const std::string text = j.dump() + "\n";
  std::fwrite(text.data(), 1, text.size(), out);
  std::fflush(out);
}

}  // namespace

TrialPool::TrialPool(int jobs, std::filesystem::path content) : jobs_(std::max(1, jobs)), content_(std::move(content)) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vantor-solve-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory under " + pattern);
  scratch_ = pattern;
  // Made for any number of jobs, because Inspect runs here even when workers do the replays.
  local_ = std::make_unique<LevelTrial>(content_, scratch_ / "local");
  if (jobs_ == 1) return;
  // Text still buffered at the fork would be copied into the children.
  std::fflush(nullptr);
  for (int i = 0; i < jobs_; ++i) {
    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0) throw std::runtime_error("cannot make a pipe to a worker");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("cannot start a worker process");
    if (pid == 0) {
      // The worker keeps only its own ends of its own pipes.
      for (const Worker& w : workers_) {
        // An inherited copy of an earlier worker's write end would keep that worker from seeing
        // the end of its input when the pool closes its own.
        std::fclose(w.toWorker);
        std::fclose(w.fromWorker);
      }
      close(down[1]);
      close(up[0]);
      ServeTrials(down[0], up[1], content_, scratch_ / ("worker" + std::to_string(i)));
      // Leaves without running destructors or exit handlers, which belong to the parent and its
      // scratch directory.
      _exit(0);
    }
    close(down[0]);
    close(up[1]);
    Worker w;
    w.pid = pid;
    w.toWorker = fdopen(down[1], "w");
    w.fromWorker = fdopen(up[0], "r");
    workers_.push_back(w);
  }
}

TrialPool::~TrialPool() {
  for (Worker& w : workers_) {
    std::fclose(w.toWorker);  // the worker ends at the end of its input
    std::fclose(w.fromWorker);
    int status = 0;
    waitpid(w.pid, &status, 0);
  }
  local_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(scratch_, ignored);
}

void TrialPool::ServeTrials(int in, int out, const std::filesystem::path& content,
                            const std::filesystem::path& dataDir) {
  FILE* input = fdopen(in, "r");
  FILE* output = fdopen(out, "w");
  const LevelTrial trial(content, dataDir);
  std::string line;
  while (ReadLine(input, line)) {
    const nlohmann::json job = nlohmann::json::parse(line, nullptr, false);
    // Leaving the loop closes the output, which Run sees as a worker that ended.
    if (job.is_discarded()) break;
    WriteLine(output, ToJson(trial.Run(TrialSpecFromJson(job))));
  }
  std::fclose(input);
  std::fclose(output);
}

LevelInfo TrialPool::Inspect(const std::string& level) { return local_->Inspect(level); }

std::vector<TrialResult> TrialPool::Run(const std::vector<TrialSpec>& trials,
                                        const std::function<void(size_t)>& progress) {
  std::vector<TrialResult> results(trials.size());
  size_t done = 0;
  if (workers_.empty()) {
    for (size_t i = 0; i < trials.size(); ++i) {
      results[i] = local_->Run(trials[i]);
      if (progress) progress(++done);
    }
    return results;
  }
  size_t next = 0;
  auto hand = [&](Worker& w) {
    if (next >= trials.size()) return;
    w.busyWith = static_cast<long>(next);
    WriteLine(w.toWorker, ToJson(trials[next++]));
  };
  for (Worker& w : workers_) hand(w);
  std::vector<pollfd> fds(workers_.size());
  std::string line;
  while (done < trials.size()) {
    for (size_t i = 0; i < workers_.size(); ++i)
      fds[i] = {fileno(workers_[i].fromWorker), static_cast<short>(workers_[i].busyWith >= 0 ? POLLIN : 0), 0};
    // A wait cut short by a signal is started again.
    if (poll(fds.data(), fds.size(), -1) < 0) continue;
    for (size_t i = 0; i < workers_.size(); ++i) {
      Worker& w = workers_[i];
      // poll reports a hang-up even for a descriptor with no requested events, so idle workers are
      // skipped explicitly.
      if (w.busyWith < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      // A worker holds one trial at a time, so no second answer can hide in the stdio buffer where
      // poll would not see it.
      if (!ReadLine(w.fromWorker, line)) throw std::runtime_error("a worker process ended unexpectedly");
      results[static_cast<size_t>(w.busyWith)] = TrialResultFromJson(nlohmann::json::parse(line));
      w.busyWith = -1;
      ++done;
      if (progress) progress(done);
      hand(w);
    }
  }
  return results;
}

}  // namespace solve
