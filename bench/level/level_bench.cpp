// Level1 with a shot in flight: the bird is launched into the hut and each
// iteration plays the two seconds of flight, impact and collapse that follow.
// Measured headless without drawing (simulated seconds per wall second) and
// with the software renderer drawing every frame.

#include "engine/app/application.h"
#include "engine/input/input_event.h"
#include "engine/render/render_system.h"
#include "game/game_types.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

constexpr int kFramesPerShot = 120;

std::unique_ptr<engine::Application> StartLevel() {
  engine::AppOptions options;
  options.headless = true;
  options.scene = "Level1";
  options.logLevel = "error";
  options.dataDir = (std::filesystem::temp_directory_path() / "vantor_bench_level").string();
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
  state.counters["sim_s_per_wall_s"] =
      benchmark::Counter(kFramesPerShot * engine::Application::kHeadlessStep, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["frame_us"] = benchmark::Counter(1e-6 * kFramesPerShot,
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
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
  state.counters["frame_ms"] = benchmark::Counter(1e-3 * kFramesPerShot,
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_Level1ShotSoftwareRendered)->Unit(benchmark::kMillisecond);

}  // namespace
