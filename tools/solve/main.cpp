// vantor-solve: finds, for each level, the shots that clear it, writes them as
// the level's stored solution (content/solutions/NAME.json) and prints a table
// of how the levels play. See DESIGN.md, "The level solver".
//   vantor-solve                  every level of the build list that has a scene file
//   vantor-solve Level3 Level7    those levels
//   --jobs N                      worker processes (default: every core)

#include "engine/core/debug.h"
#include "game/level/level_solution.h"
#include "game/level/level_stars.h"
#include "tools/solve/level_search.h"

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

namespace {

// An environment variable that is set but empty falls back to the built-in directory.
std::filesystem::path DefaultContent() {
  const char* env = std::getenv("VANTOR_CONTENT");
  return env && *env ? env : VANTOR_CONTENT_DIR;
}

/// The levels of the build list ("Level" and a number) that have scene files.
std::vector<std::string> LevelsWithFiles(const std::filesystem::path& content) {
  std::vector<std::string> levels;
  std::ifstream in(content / "scenes" / "build.json");
  // Parsing without exceptions turns a missing or malformed list into a discarded value, which
  // yields no levels.
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.contains("scenes")) return levels;
  for (const auto& name : doc["scenes"]) {
    if (!name.is_string()) continue;
    const std::string n = name.get<std::string>();
    // The length test guards the look at the sixth character, which must be a digit: Level3
    // passes, LevelSelect does not. The cast is needed because isdigit is undefined for negative
    // values.
    if (n.rfind("Level", 0) == 0 && n.size() > 5 && std::isdigit(static_cast<unsigned char>(n[5])) &&
        std::filesystem::exists(content / "scenes" / (n + ".json")))
      levels.push_back(n);
  }
  return levels;
}

/// A progress bar on one line of the terminal.
class ProgressBar {
 public:
  explicit ProgressBar(bool shown) : shown_(shown) {}
  void Show(const std::string& stage, size_t done, size_t total) {
    // An empty batch has no fraction to draw and would divide by zero.
    if (!shown_ || total == 0) return;
    constexpr int kWidth = 30;
    // Integer division rounds down, so the bar is full only at the end: 40 of 80 fills 15 cells.
    const int filled = static_cast<int>(kWidth * done / total);
    // The carriage return redraws over the same line, and the stage name is padded or cut to 24
    // characters so the bar keeps its place.
    std::fprintf(stderr, "\r%-24.24s [%s%s] %5zu/%-5zu", stage.c_str(),
                 std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(kWidth - filled), '.').c_str(), done, total);
    std::fflush(stderr);
  }
  // The 72 blanks cover the 69 columns Show writes for counts of up to five digits, then the
  // cursor returns to the start for the next message.
  void Clear() {
    if (shown_) std::fprintf(stderr, "\r%72s\r", "");
  }

 private:
  bool shown_;
};

std::string ShotsText(const std::vector<solve::Shot>& shots) {
  std::string text;
  char buffer[48];
  for (const auto& s : shots) {
    std::snprintf(buffer, sizeof buffer, "%s%.2f@%.2f", text.empty() ? "" : " ", s.angle, s.pull);
    text += buffer;
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Finds the shots that clear each level and stores them as the level's solution."};
  std::vector<std::string> levels;
  std::string content = DefaultContent().string();
  std::string out;
  // hardware_concurrency may return 0 when the count is unknown; at least one worker is used.
  int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  solve::SearchOptions options;
  bool write = true;
  // Tests stderr, where the bar is drawn, so redirecting the table on stdout does not turn it off.
  bool progress = isatty(fileno(stderr)) != 0;
  cli.add_option("levels", levels, "levels to solve (default: every level with a scene file)");
  cli.add_option("--content", content, "the content directory")->capture_default_str();
  cli.add_option("--out", out, "where solutions go (default: CONTENT/solutions)");
  cli.add_option("-j,--jobs", jobs, "worker processes, each replaying levels in-process")->capture_default_str();
  cli.add_option("--seed", options.seed, "the seed the solutions are found with")->capture_default_str();
  cli.add_option("--seeds", options.seeds, "seeds (from --seed on) each found clear is checked with")
      ->capture_default_str();
  cli.add_option("--beam", options.beam, "partial shot sequences carried from bird to bird")->capture_default_str();
  cli.add_option("--angle-step", options.angleStep, "degrees between the coarse grid's angles")->capture_default_str();
  cli.add_option("--random", options.randomTrials, "random scripts played per level to measure its difficulty")
      ->capture_default_str();
  cli.add_flag("!--no-write", write, "print the table only; store no solution");
  cli.add_flag("--progress,!--no-progress", progress, "show a progress bar (default: on a terminal)");
  CLI11_PARSE(cli, argc, argv);

  // Done after parsing, because --content may have changed the directory to look in.
  if (levels.empty()) levels = LevelsWithFiles(content);
  if (levels.empty()) {
    std::cerr << "vantor-solve: no level scene found under " << content << "/scenes\n";
    return 1;
  }
  const std::filesystem::path outDir =
      out.empty() ? std::filesystem::path(content) / "solutions" : std::filesystem::path(out);
  // Created before the search, so a directory that cannot be made stops the program before any
  // replay.
  if (write) std::filesystem::create_directories(outDir);

  const auto started = std::chrono::steady_clock::now();
  // Declared before the search, which holds a reference to the pool and calls the bar through its
  // callback; both must outlive it.
  solve::TrialPool pool(jobs, content);
  ProgressBar bar(progress);
  solve::LevelSearch search(pool, options,
                            [&](const std::string& stage, size_t done, size_t total) { bar.Show(stage, done, total); });

  std::vector<solve::LevelReport> reports;
  // Counts levels that do not load, are not solved, or are solved without meeting done(). One
  // level adds at most one.
  int failures = 0;
  for (const std::string& level : levels) {
    solve::LevelReport report = search.Solve(level);
    bar.Clear();
    if (!report.loaded) {
      std::cerr << level << ": the level does not load\n";
      ++failures;
    } else if (!report.solved) {
      std::cerr << level << ": no clearing sequence found\n";
      ++failures;
    } else if (write) {
      // A solved level is stored even when it falls short of done().
      LevelSolution solution;
      solution.level = level;
      solution.seed = options.seed;
      solution.birdsOffered = report.birdsOffered;
      solution.shots = report.shots;
      solution.score = report.score;
      solution.health = report.health;
      solution.seedsHeld = report.seedsHeld;
      solution.seedsTried = report.seedsTried;
      // The report does not carry the bird slots, so the level is inspected again to build the
      // plan that turns shots into input events.
      solution.events = solve::ShotPlan(pool.Inspect(level).birds).Events(report.shots);
      std::ofstream(outDir / (level + ".json")) << ToJson(solution).dump(1) << "\n";
    }
    // With 8 seeds, holding for 5 gives 40 against the required 48 and fails; 6 gives 48 and
    // passes if health is left.
    if (report.loaded && report.solved && !report.done()) ++failures;
    // The report is moved from here, so its last use must come before.
    reports.push_back(std::move(report));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  // The column widths must match the row format below: the random share takes six digits plus the
  // percent sign under a width of 7, and the seeds 3 + 1 + 2 under a width of 6.
  std::printf("%-8s %5s %6s %7s %6s %7s %7s %6s %6s %5s  %s\n", "level", "birds", "fewest", "random", "seeds", "health",
              "score", "2star", "3star", "done", "shots (angle@pull)");
  for (const auto& r : reports) {
    // Computed for unsolved levels too, but the row prints 0 for them.
    const StarThresholds stars = SuggestedStarThresholds(r.score);
    std::printf("%-8s %5d %6s %6.0f%% %3d/%-2d %7.1f %7d %6d %6d %5s  %s\n", r.level.c_str(), r.birdsOffered,
                r.solved ? std::to_string(r.shots.size()).c_str() : "-", 100 * r.randomShare, r.seedsHeld, r.seedsTried,
                r.health, r.score, r.solved ? stars.two : 0, r.solved ? stars.three : 0, r.done() ? "yes" : "no",
                ShotsText(r.shots).c_str());
  }
  long trials = 0;
  for (const auto& r : reports) trials += r.trials;
  std::printf("%zu levels, %ld replays in %.1f s on %d workers\n", reports.size(), trials, seconds, pool.jobs());
  // Exit code 2 means at least one level failed, distinct from 1 for finding no levels at all.
  return failures == 0 ? 0 : 2;
}
