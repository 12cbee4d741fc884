// Level1 with a shot in flight: the bird is launched into the hut and each
// iteration plays the two seconds of flight, impact and collapse that follow.
// Measured headless without drawing (simulated seconds per wall second) and
// with the software renderer drawing every frame.
// Every level with a stored solution (content/solutions/NAME.json): each
// iteration replays the solution from the level's load to its clear, without
// drawing and with drawing every frame. The heaviest level is the one with the
// lowest simulated seconds per wall second.

#include "engine/app/application.h"
#include "engine/input/input_event.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/serial/parsed_files.h"
#include "game/game_types.h"
#include "game/level/level_solution.h"
#include "game/level/score_script.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kFramesPerShot = 120;

/// The preference and backend store of this run: one per process, so that two
/// benchmark runs at once never empty each other's.
std::string BenchDataDir() {
  return (std::filesystem::temp_directory_path() / ("vantor_bench_level." + std::to_string(getpid()))).string();
}

/// Removes this run's store when the benchmark program ends.
const struct DataDirRemover {
  ~DataDirRemover() {
    std::error_code ignored;
    std::filesystem::remove_all(BenchDataDir(), ignored);
  }
} kDataDirRemover;

std::unique_ptr<engine::Application> StartLevel() {
  engine::AppOptions options;
  options.headless = true;
  options.scene = "Level1";
  options.logLevel = "error";
  options.dataDir = BenchDataDir();
  auto app = std::make_unique<engine::Application>(options, game::Hooks());
  if (!app->Start()) return nullptr;
  return app;
}

/// Reloads Level1, pulls the bird back at 30 degrees below the horizontal and releases it.
void Shoot(engine::Application& app) {
  app.runtime().LoadSceneNow("Level1");
  for (int i = 0; i < 10; ++i) app.Frame();
  const engine::Vector2 rest{-7, -2.15f};
  const engine::Vector2 pulled = rest - 2.4f * engine::Vector2(std::cos(0.5236f), std::sin(0.5236f));
  auto event = [&](engine::InputEvent::Kind kind, engine::Vector2 world) {
    app.input().Queue({kind, {}, 0, engine::Application::WorldToScreen(world), true, {}});
    app.Frame();
  };
  event(engine::InputEvent::Kind::PointerDown, rest);
  for (int i = 1; i <= 10; ++i) event(engine::InputEvent::Kind::PointerMove, rest + (pulled - rest) * (i / 10.0f));
  event(engine::InputEvent::Kind::PointerUp, pulled);
}

void BM_Level1ShotSimulated(benchmark::State& state) {
  auto app = StartLevel();
  if (!app) {
    state.SkipWithError("Level1 did not load");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    Shoot(*app);
    state.ResumeTiming();
    for (int i = 0; i < kFramesPerShot; ++i) app->Frame();
  }
  state.counters["sim_s_per_wall_s"] = benchmark::Counter(kFramesPerShot * engine::Application::kHeadlessStep,
                                                          benchmark::Counter::kIsIterationInvariantRate);
  state.counters["frame_us"] = benchmark::Counter(
      1e-6 * kFramesPerShot, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Level1ShotSimulated)->Unit(benchmark::kMillisecond);

void BM_Level1ShotSoftwareRendered(benchmark::State& state) {
  auto app = StartLevel();
  if (!app) {
    state.SkipWithError("Level1 did not load");
    return;
  }
  auto* render = app->runtime().GetSystem<engine::RenderSystem>();
  for (auto _ : state) {
    state.PauseTiming();
    Shoot(*app);
    state.ResumeTiming();
    for (int i = 0; i < kFramesPerShot; ++i) {
      app->Frame();
      render->DrawNow(app->runtime());
    }
  }
  state.counters["frame_ms"] = benchmark::Counter(
      1e-3 * kFramesPerShot, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Level1ShotSoftwareRendered)->Unit(benchmark::kMillisecond);

const std::filesystem::path kContent = VANTOR_SOURCE_DIR "/content";

/// Levels of the build list with a stored solution, in build order.
std::vector<std::string> SolvedLevels() {
  std::vector<std::string> levels;
  std::ifstream in(kContent / "scenes" / "build.json");
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.contains("scenes")) return levels;
  for (const auto& name : doc["scenes"])
    if (name.is_string() && std::filesystem::exists(kContent / "solutions" / (name.get<std::string>() + ".json")) &&
        std::filesystem::exists(kContent / "scenes" / (name.get<std::string>() + ".json")))
      levels.push_back(name.get<std::string>());
  return levels;
}

/// The level loaded with its solution as the input script and the solution's seed.
std::unique_ptr<engine::Application> StartSolved(const std::string& level) {
  LevelSolution solution;
  const auto file = kContent / "solutions" / (level + ".json");
  if (!LoadLevelSolution(file, solution)) return nullptr;
  engine::AppOptions options;
  options.headless = true;
  options.scene = level;
  options.seed = solution.seed;
  options.inputScript = file.string();
  options.content = kContent.string();
  options.logLevel = "error";
  options.dataDir = BenchDataDir();
  std::filesystem::remove_all(options.dataDir);
  ScoreScript::scoreValue = 0;
  auto app = std::make_unique<engine::Application>(options, game::Hooks());
  if (!app->Start()) return nullptr;
  return app;
}

/// One replay of the level's solution per iteration, from its load (not timed) to its clear.
void BM_SolvedLevel(benchmark::State& state, const std::string& level, bool draw) {
  double frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto app = StartSolved(level);
    if (!app) {
      state.SkipWithError("the level or its solution does not load");
      return;
    }
    auto* render = app->runtime().GetSystem<engine::RenderSystem>();
    state.ResumeTiming();
    while (app->runtime().activeScene().name() == level && app->runtime().time().time < 120) {
      app->Frame();
      if (draw) render->DrawNow(app->runtime());
      ++frames;
    }
    state.PauseTiming();
    app.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
  if (draw) {
    state.counters["frame_ms"] =
        benchmark::Counter(frames * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  } else {
    state.counters["sim_s_per_wall_s"] =
        benchmark::Counter(frames * engine::Application::kHeadlessStep, benchmark::Counter::kIsRate);
    state.counters["frame_us"] =
        benchmark::Counter(frames * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  }
}

/// Loading the heaviest level's scene in an application started on the start-up
/// screen: as the first load of the process (the process-wide sprites and parsed
/// files emptied before each), and again in the application that loaded it before
/// (a retry). Both include unloading the scene before.
void BM_LevelSceneLoad(benchmark::State& state, bool first) {
  const std::string level = "Level61";
  for (auto _ : state) {
    state.PauseTiming();
    if (first) {
      engine::Sprite::ClearCache();
      engine::ParsedFiles::Shared().Clear();
    }
    engine::AppOptions options;
    options.headless = true;
    options.scene = "Startup";
    options.content = kContent.string();
    options.logLevel = "error";
    options.dataDir = BenchDataDir();
    auto app = std::make_unique<engine::Application>(options, game::Hooks());
    if (!app->Start() || (!first && !app->runtime().LoadSceneNow(level))) {
      state.SkipWithError("the scene does not load");
      return;
    }
    state.ResumeTiming();
    if (!app->runtime().LoadSceneNow(level)) state.SkipWithError("the scene does not load");
    state.PauseTiming();
    app.reset();
    state.ResumeTiming();
  }
}
// A fixed count: each iteration's untimed start-up costs far more than the timed load.
BENCHMARK_CAPTURE(BM_LevelSceneLoad, first, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK_CAPTURE(BM_LevelSceneLoad, repeated, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

const bool kSolvedLevelsRegistered = [] {
  for (const std::string& level : SolvedLevels()) {
    benchmark::RegisterBenchmark(("BM_Solved/" + level).c_str(), BM_SolvedLevel, level, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("BM_SolvedDrawn/" + level).c_str(), BM_SolvedLevel, level, true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  return true;
}();

}  // namespace
