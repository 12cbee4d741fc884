#include "engine/app/application.h"

#include "engine/anim/anim_system.h"
#include "engine/app/module_bridges.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/camrig/camrig_system.h"
#include "engine/core/asset_paths.h"
#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "engine/core/screen_view.h"
#include "engine/input/sdl_input.h"
#include "engine/physics2d/physics2d_system.h"
#include "engine/physics2d/register_physics2d_types.h"
#include "engine/physics3d/physics3d_system.h"
#include "engine/physics3d/register_physics3d_types.h"
#include "engine/platform/paths.h"
#include "engine/platform/player_prefs.h"
#include "engine/platform/sqlite_preference_store.h"
#include "engine/render/render_system.h"
#include "engine/render/render_types.h"
#include "engine/serial/inspect.h"
#include "engine/serial/type_registry.h"
#include "engine/tween/tween.h"
#include "engine/ui/register_ui_types.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#ifndef VANTOR_CONTENT_DIR
#define VANTOR_CONTENT_DIR "content"
#endif
#ifndef VANTOR_BUILT_CONTENT_DIR
#define VANTOR_BUILT_CONTENT_DIR ""
#endif

namespace engine {
namespace {

/// Hands the changes of every frame that changed the preference stores to their writers at the
/// end of that frame; the frame does not wait for the disk.
class PreferenceCommit final : public System {
 public:
  explicit PreferenceCommit(std::vector<PreferenceStore*> stores) : stores_(std::move(stores)) {}
  void EndFrame(Runtime&) override {
    for (PreferenceStore* store : stores_) store->CommitInBackground();
  }

 private:
  std::vector<PreferenceStore*> stores_;
};

/// Whether a key of the game's preferences is one of the engine's settings of older runs.
bool IsEngineSettingKey(const std::string& key) {
  return key == RenderSystem::kFullscreenKey || key.rfind("vantor.", 0) == 0;
}

std::filesystem::path ContentRoot(const AppOptions& options) {
  if (!options.content.empty()) return options.content;
  if (const char* env = std::getenv("VANTOR_CONTENT"); env && *env) return env;
  if (const auto installed = Paths::InstalledData()) return *installed / "content";
  return VANTOR_CONTENT_DIR;
}

/// Where the files the build makes from content are: beside the authored ones in an
/// installed game, else in this build's tree.
std::filesystem::path BuiltContentRoot() {
  if (const auto installed = Paths::InstalledData()) return *installed / "content";
  return VANTOR_BUILT_CONTENT_DIR;
}

/// Every key of a store with its value; an empty object without a store.
nlohmann::json StoreJson(const PreferenceStore* store) {
  nlohmann::json out = nlohmann::json::object();
  if (!store) return out;
  for (const std::string& key : store->Keys())
    if (auto v = store->Find(key)) out[key] = std::visit([](const auto& x) { return nlohmann::json(x); }, *v);
  return out;
}

}  // namespace

Application::Application(AppOptions options, GameHooks hooks)
    : options_(std::move(options)), hooks_(std::move(hooks)) {}

void Application::Quit() {
  if (Runtime* runtime = Runtime::Current()) runtime->RequestQuit();
}

Vector2 Application::WorldToScreen(Vector2 world) { return ScreenView::Current().WorldToScreen(world); }

Application::~Application() {
  if (prefs_) prefs_->Save();
  if (settings_) settings_->Save();
  PlayerPrefs::Use(nullptr);
  runtime_.reset();
}

void Application::InstallSystems() {
  auto input = std::make_unique<InputSystem>();
  if (!options_.headless) SdlInput::Instance().OpenPads();  // pads announce themselves as window events
  RenderSettings render{options_.headless, false, options_.screenshot, options_.screenshotAt, {}};
  if (settings_) render.fullscreen = settings_->GetInt(RenderSystem::kFullscreenKey, 0) != 0;
  render.settings = settings_.get();
  render.screenshotDir = dataDir_;
  render.uncapped = options_.uncapped;
  runtime_->AddSystem(std::make_unique<RenderSystem>(std::move(render), &input->state()));  // reads window events first
  input_ = &runtime_->AddSystem(std::move(input));
  runtime_->AddSystem(std::make_unique<Physics2DSystem>(
      *runtime_, PhysicsSettings::Load(AssetPaths::Resolve("settings/physics.json").value_or(""))));
  runtime_->AddSystem(std::make_unique<Physics3DSystem>());
  runtime_->AddSystem(std::make_unique<AnimSystem>());
  runtime_->AddSystem(std::make_unique<CamRigSystem>());  // after the animators: follows what they moved
  runtime_->AddSystem(std::make_unique<Tween>());
  runtime_->AddSystem(std::make_unique<UiSystem>());  // after the tween: lays out what its calls changed
  runtime_->AddSystem(std::make_unique<AudioSystem>(
      AudioSystem::Settings{options_.headless, options_.audioOut, settings_.get(), options_.mixUnheardAudio}));
  if (prefs_)
    runtime_->AddSystem(
        std::make_unique<PreferenceCommit>(std::vector<PreferenceStore*>{prefs_.get(), settings_.get()}));
}

bool Application::Start() {
  LogLevel level = LogLevel::Info;
  Debug::ParseLevel(options_.logLevel, level);
  Debug::Configure(options_.logFile, level);
  Debug::ResetCounts();

  RegisterSerialTypes();
  RegisterAudioTypes();
  InstallModuleBridges();
  RegisterPhysics2DTypes();
  RegisterPhysics3DTypes();
  RegisterRenderTypes();
  RegisterAnimTypes();
  RegisterCamRigTypes();
  RegisterUiTypes();
  if (hooks_.registerTypes) hooks_.registerTypes();

  if (options_.seed) Random::InitState(*options_.seed);
  else Random::InitState(std::random_device{}());

  const std::filesystem::path contentDir = ContentRoot(options_);
  // Files the build makes (sprites, sounds) come from this build's tree whatever
  // the authored tree is, so a test's own content still finds the game's art.
  AssetPaths::Set(contentDir, BuiltContentRoot());
  content_ = std::make_unique<ContentLoader>(contentDir);

  if (auto dataDir = Paths::DataDirectory(options_.dataDir)) {
    dataDir_ = *dataDir;
    prefs_ = std::make_unique<SqlitePreferenceStore>(*dataDir / "prefs.db");
    settings_ = std::make_unique<SqlitePreferenceStore>(*dataDir / "settings.db");
    MoveEngineSettings();
    PlayerPrefs::Use(prefs_.get());
  }

  runtime_ = std::make_unique<Runtime>();
  runtime_->SetSceneSource(content_.get());
  runtime_->SetBuildList(content_->BuildList());
  InstallSystems();
  if (hooks_.installSystems) hooks_.installSystems(*this);

  if (!options_.inputScript.empty()) {
    if (Status loaded = script_.LoadFile(options_.inputScript); !loaded) {
      Debug::LogError("Input script " + loaded.error().message);
      return false;
    }
    hasScript_ = true;
  }

  if (options_.emptyStart) return true;
  if (!options_.scene.empty()) return runtime_->LoadSceneNow(options_.scene);
  // A launch opens the first scene of the build; a build without its file cannot start.
  if (!runtime_->buildList().empty()) return runtime_->LoadSceneNow("0");
  return true;
}

void Application::MoveEngineSettings() {
  for (const std::string& key : prefs_->Keys()) {
    if (!IsEngineSettingKey(key)) continue;
    if (!settings_->HasKey(key))
      if (auto value = prefs_->Find(key)) settings_->Set(key, *value);
    prefs_->DeleteKey(key);
  }
}

void Application::Frame(float dt) {
  // Scripted events due by this frame's time are applied at its start. The
  // run's clock goes on while the game is paused (time scale 0), so a script
  // can press the button that resumes it.
  if (hasScript_) script_.Apply(runtime_->time().unscaledTime + dt, input_->state(), WorldToScreen);
  runtime_->Frame(dt);
}

bool Application::SceneMatches(const std::string& nameOrIndex) const {
  Scene& scene = runtime_->activeScene();
  if (!nameOrIndex.empty() && std::all_of(nameOrIndex.begin(), nameOrIndex.end(), ::isdigit))
    return scene.buildIndex() == std::stoi(nameOrIndex);
  return scene.name() == nameOrIndex;
}

bool Application::ShouldStop() const {
  const TimeState& t = runtime_->time();
  if (runtime_->quitRequested()) return true;
  if (options_.frames && static_cast<long>(t.frameCount) >= *options_.frames) return true;
  if (options_.seconds && t.unscaledTime + 1e-9 >= *options_.seconds) return true;
  if (!options_.quitOnScene.empty() && SceneMatches(options_.quitOnScene)) return true;
  return false;
}

int Application::Run() {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  while (!ShouldStop()) {
    if (options_.headless || options_.uncapped) {
      Frame();
      continue;
    }
    const auto now = Clock::now();
    const float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    Frame(dt);
    std::this_thread::sleep_until(now + std::chrono::milliseconds(16));
  }
  return Finish();
}

int Application::Finish() {
  if (prefs_) prefs_->Save();
  if (settings_) settings_->Save();
  if (!options_.report.empty()) {
    std::ofstream out(options_.report);
    out << Report().dump(2) << "\n";
    if (!out) {
      Debug::LogError("The report could not be written to " + options_.report);
      return 1;
    }
  }
  return 0;
}

nlohmann::json Application::Report() const {
  nlohmann::json report;
  Scene& scene = runtime_->activeScene();
  report["scene"] = {{"name", scene.name()}, {"buildIndex", scene.buildIndex()}};
  report["content"] = AssetPaths::content().string();
  report["frames"] = runtime_->time().frameCount;
  report["time"] = runtime_->time().time;
  report["scoreValue"] = 0;
  report["prefs"] = StoreJson(prefs_.get());
  report["settings"] = StoreJson(settings_.get());
  report["log"] = {{"info", Debug::Count(LogLevel::Info)},
                   {"warning", Debug::Count(LogLevel::Warning)},
                   {"error", Debug::Count(LogLevel::Error)}};
  nlohmann::json objects = nlohmann::json::array();
  for (Scene* s : runtime_->loadedScenes())
    for (const auto& go : s->objects()) objects.push_back(InspectObject(*go));
  report["objects"] = objects;
  if (hooks_.extendReport) hooks_.extendReport(report);
  return report;
}

}  // namespace engine
