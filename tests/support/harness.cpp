/*
 * Runs a headless application for tests, with a temporary data directory of its own and an empty
 * scene to begin with. Tests fill the scene from JSON text, a stored scene or Create, queue input,
 * and then advance frames. Queued input takes effect only when a frame runs, so the order of input
 * calls and Frames or Seconds decides what a test sees.
 */
#include "tests/support/harness.h"

#include "engine/core/random.h"
#include "engine/serial/content_loader.h"

#include <unistd.h>

#include <stdexcept>

#ifndef VANTOR_SOURCE_DIR
#error "VANTOR_SOURCE_DIR must name the source tree"
#endif

namespace vantor::testing {
namespace {
std::filesystem::path MakeDataDir() {
  // mkdtemp replaces the six X characters in place, so the string returned below already holds the
  // name of the directory made.
  std::string pattern = (std::filesystem::temp_directory_path() / "vantor-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary data directory");
  return pattern;
}
}  // namespace

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options options) : dataDir_(MakeDataDir()) {
  engine::AppOptions app;
  app.headless = true;
  app.content = options.content.empty() ? std::string(VANTOR_SOURCE_DIR "/content") : options.content;
  app.dataDir = dataDir_.string();
  app.seed = options.seed;
  app.emptyStart = true;
  app.mixUnheardAudio = options.mixAudio;
  app_ = std::make_unique<engine::Application>(app, std::move(options.hooks));
  // No start scene: tests load what they need.
  app_->Start();
  runtime().ResetActiveScene("Test");
}

Harness::~Harness() {
  // The application must be gone before the directory it was given for its data is removed.
  app_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(dataDir_, ignored);
}

bool Harness::LoadScene(const std::string& name) { return runtime().LoadSceneNow(name); }

bool Harness::LoadText(const std::string& json, const std::string& shownName) {
  // The text is loaded into a separate scene first, so a failed load leaves the current one in
  // place.
  auto staged = std::make_unique<engine::Scene>(nullptr, "Test", -1);
  if (!app_->content().LoadText(json, shownName, *staged)) return false;
  runtime().ActivateStaged(std::move(staged));
  return true;
}

engine::GameObject& Harness::Create(const std::string& name) { return scene().CreateObject(name); }

void Harness::Frames(int count) {
  for (int i = 0; i < count; ++i) app_->Frame();
}

void Harness::Seconds(float seconds) {
  // The small tolerance absorbs rounding in the summed frame times, which could otherwise cost an
  // extra frame: half a second at 60 a second is 30 frames, not 31.
  const double end = runtime().time().unscaledTime + seconds;
  while (runtime().time().unscaledTime + 1e-9 < end) app_->Frame();
}

void Harness::KeyDown(const std::string& name) {
  app_->input().Queue({engine::InputEvent::Kind::KeyDown, name, 0, {0, 0}, false, {}});
}

void Harness::KeyUp(const std::string& name) {
  app_->input().Queue({engine::InputEvent::Kind::KeyUp, name, 0, {0, 0}, false, {}});
}

void Harness::Press(const std::string& name) {
  KeyDown(name);
  Frames(1);
  // Only queued: the release is seen in the next frame the caller runs.
  KeyUp(name);
}

void Harness::PointerDown(engine::Vector2 world, int button) {
  app_->input().Queue(
      {engine::InputEvent::Kind::PointerDown, {}, button, engine::Application::WorldToScreen(world), true, {}});
}

void Harness::PointerMove(engine::Vector2 world) {
  app_->input().Queue(
      {engine::InputEvent::Kind::PointerMove, {}, 0, engine::Application::WorldToScreen(world), true, {}});
}

void Harness::PointerUp(int button) {
  app_->input().Queue({engine::InputEvent::Kind::PointerUp, {}, button, {0, 0}, false, {}});
}

void Harness::JoystickButton(int joystick, int button, bool down) {
  const std::string key = engine::InputState::KeyOfCode(engine::JoystickButtonCode(joystick, button));
  app_->input().Queue(
      {down ? engine::InputEvent::Kind::KeyDown : engine::InputEvent::Kind::KeyUp, key, 0, {0, 0}, false, {}});
}

// Ids win over names: the first pass takes an id, or the name of an object without one, and the
// second takes any name. The result is null if neither matches.
engine::GameObject* Harness::Find(const std::string& idOrName) const {
  for (engine::Scene* s : app_->runtime().loadedScenes())
    for (const auto& go : s->objects())
      if (go->id == idOrName || (go->id.empty() && go->name == idOrName)) return go.get();
  for (engine::Scene* s : app_->runtime().loadedScenes())
    for (const auto& go : s->objects())
      if (go->name == idOrName) return go.get();
  return nullptr;
}

}  // namespace vantor::testing
