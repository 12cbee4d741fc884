// One headless 1920 x 1080 software frame: 500 sprites (one in five rotated),
// 20 lines over them, 5 particle systems in the foreground and 200 glyphs of
// HUD text on top, drawn by the same code and painter a software window uses.

#include "engine/app/application.h"
#include "engine/core/asset_paths.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// Relative sprite names are loaded here, so the asset paths must be set before the call.
void BuildScene(engine::Scene& scene) {
  engine::GameObject& cam = scene.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.transform().SetPosition({0, 0, -10});
  cam.AddComponent<engine::Camera>();
  const char* sprites[] = {"sprites/test_bird.svg", "sprites/test_block.svg", "sprites/square.svg"};
  for (int i = 0; i < 500; ++i) {
    engine::GameObject& go = scene.CreateObject("s");
    // A grid of 25 columns and 20 rows, from (-8.5, -4.5) to (8.3, 4.05).
    go.transform().SetPosition(
        {-8.5f + static_cast<float>(i % 25) * 0.7f, -4.5f + static_cast<float>(i / 25) * 0.45f, 0});
    // As i is a multiple of 5 here, the angles run through 0, 5 and so on to 85 and then repeat: i
    // = 95 gives 5.
    if (i % 5 == 0) go.transform().SetAngleZ(static_cast<float>(i % 90));
    auto& sr = go.AddComponent<engine::SpriteRenderer>();
    sr.sprite = engine::Sprite::Load(sprites[i % 3]).value();
    // Orders 0 to 6 stay below the lines' 10. Seven orders against three images give every
    // pairing, so sprites of one image are spread over all the orders.
    sr.sortingOrder = i % 7;
  }
  for (int i = 0; i < 20; ++i) {
    auto& line = scene.CreateObject("l").AddComponent<engine::LineRenderer>();
    // Two segments per line, bent up by 0.5 in the middle; the lines are stacked 0.4 apart.
    line.positions = {{-8, -4 + 0.4f * i, 0}, {0, -3.5f + 0.4f * i, 0}, {8, -4 + 0.4f * i, 0}};
    line.color = {0.3f, 0.2f, 0.1f, 1};
    line.sortingOrder = 10;  // bands over the props, as a slingshot's would be
  }
  for (int i = 0; i < 5; ++i) {
    engine::GameObject& go = scene.CreateObject("p");
    go.transform().SetPosition({-6.0f + 3.0f * i, 0, 0});
    auto& ps = go.AddComponent<engine::ParticleSystem>();
    ps.looping = true;
    ps.rate = 100;
    ps.burst = 50;
    ps.color = {1, 0.8f, 0.2f, 1};
    ps.size = 0.3f;
    ps.sortingLayer = engine::SortingLayer::Foreground;
  }
  for (int i = 0; i < 5; ++i) {
    engine::GameObject& go = scene.CreateObject("t");
    go.transform().SetPosition({0, 3.5f - i * 0.6f, 0});
    auto& tm = go.AddComponent<engine::TextMesh>();
    // 40 characters with the spaces, times five labels, make the 200 glyphs.
    tm.text = "Forty glyphs of text in a label, drawn!!";
    tm.fontSize = 36;
    tm.color = {0.1f, 0.1f, 0.2f, 1};
    go.AddComponent<engine::MeshRenderer>().sortingLayer = engine::SortingLayer::UI;  // a HUD over the world
  }
}

// Times an update and a draw together, on a scene built once and kept through all iterations.
void BM_HeadlessFrame(benchmark::State& state) {
  engine::AppOptions options;
  options.headless = true;
  options.emptyStart = true;
  options.dataDir = (std::filesystem::temp_directory_path() / "vantor_bench_render").string();
  engine::Application app(options);
  app.Start();
  engine::AssetPaths::Set(VANTOR_SOURCE_DIR "/content", VANTOR_BINARY_DIR "/content");
  BuildScene(app.runtime().activeScene());
  auto* render = app.runtime().GetSystem<engine::RenderSystem>();
  // These frames are neither timed nor drawn.
  for (int i = 0; i < 60; ++i) app.Frame();  // particles reach their steady count
  for (auto _ : state) {
    app.Frame();
    // Drawing is asked for explicitly, since the application runs headless.
    render->DrawNow(app.runtime());
  }
  // Taken after the timed loop, so it costs the result nothing. The variable holds the output
  // path; when it is unset, no picture is written.
  if (const char* shot = std::getenv("VANTOR_BENCH_SHOT")) render->Screenshot(app.runtime(), shot);
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMillisecond);

}  // namespace
