// The engine's own overhead: loading a scene file and running a frame of updates.

#include "engine/core/runtime.h"
#include "engine/platform/sqlite_preference_store.h"
#include "engine/serial/content_loader.h"
#include "engine/serial/type_registry.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

/// The cheapest component that still has an Update for the frame to call.
class Ticker : public engine::Behaviour {
 public:
  int ticks = 0;
  float rate = 1;
  void Update() override { ++ticks; }
};

void RegisterTicker() {
  engine::RegisterSerialTypes();
  engine::TypeRegistry::Instance()
      .Add<Ticker, engine::Behaviour>("Ticker")
      .Field("rate", &Ticker::rate)
      .Working("ticks", &Ticker::ticks);
}

std::string SceneOf(int count) {
  std::string text = R"({"name": "Bench", "objects": [)";
  for (int i = 0; i < count; ++i) {
    if (i) text += ",";
    text += R"({"id": "o)" + std::to_string(i) + R"(", "tag": "Monster", "position": [)" + std::to_string(i % 40) +
            ", " + std::to_string(i / 40) + R"(, 0], "components": [{"type": "Ticker", "rate": 2.5}]})";
  }
  return text + "]}";
}

void BM_LoadScene1000(benchmark::State& state) {
  RegisterTicker();
  engine::ContentLoader loader("/nonexistent");
  engine::Runtime runtime;
  const std::string text = SceneOf(1000);
  for (auto _ : state) {
    auto staged = std::make_unique<engine::Scene>(nullptr, "Bench", -1);
    if (!loader.LoadText(text, "bench.json", *staged)) state.SkipWithError("scene refused");
    runtime.ActivateStaged(std::move(staged));
    benchmark::DoNotOptimize(runtime.activeScene().objects().size());
  }
}
BENCHMARK(BM_LoadScene1000)->Unit(benchmark::kMillisecond);

void BM_Frame1000Updates(benchmark::State& state) {
  RegisterTicker();
  engine::Runtime runtime;
  engine::Scene& scene = runtime.activeScene();
  for (int i = 0; i < 1000; ++i) scene.CreateObject("t").AddComponent<Ticker>();
  runtime.Frame(1.0f / 60.0f);
  for (auto _ : state) runtime.Frame(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Frame1000Updates)->Unit(benchmark::kMicrosecond);

}  // namespace

// What a frame that changes a preference (a level's "HighScore" in most frames of a collapse)
// pays at its end: committing in the frame (state.range(0) == 0) or handing the change to the
// store's writer thread (1). The store's file lies in the temporary directory.
void BM_PreferenceFrameCommit(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vantor_bench_prefs";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    engine::SqlitePreferenceStore store(engine::SqlitePreferenceStore::FileIn(dir));
    const bool background = state.range(0) != 0;
    std::int32_t score = 0;
    for (auto _ : state) {
      store.SetInt("HighScore", ++score);
      benchmark::DoNotOptimize(background ? store.CommitInBackground() : store.CommitIfChanged());
    }
    state.counters["commits"] = store.CommitCount();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PreferenceFrameCommit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
