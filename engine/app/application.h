#pragma once

#include "engine/app/app_options.h"
#include "engine/app/input_script.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/serial/content_loader.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>

namespace engine {

class PreferenceStore;

/// What the game adds to the engine: its component types and its part of the report.
struct GameHooks {
  std::function<void()> registerTypes;
  /// Called once the engine's systems are installed, before the first scene
  /// loads: the game adds its own systems and services (the backend client).
  std::function<void(class Application&)> installSystems;
  std::function<void(nlohmann::json& report)> extendReport;
};

/// The whole program: the runtime with every module installed, content, the
/// preference store, scripted input and the run report. The `vantor` program
/// and the test harness both run the game through it.
class Application {
 public:
  explicit Application(AppOptions options, GameHooks hooks = {});
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  /// Sets everything up and loads the first scene. False, with one error line,
  /// when a scene named on the command line cannot be loaded.
  bool Start();
  /// Runs one frame: `dt` seconds, or the headless 1/60 s when omitted.
  void Frame(float dt = kHeadlessStep);
  /// Runs frames until a stop condition, then Finish(); returns the exit code. Where the
  /// platform owns the loop (the browser), it calls Frame itself and Finish once ShouldStop holds.
  int Run();
  /// Ends a run: saves the preferences and writes the report; returns the exit code.
  int Finish();
  /// True once a stop condition holds (frames, seconds, quit, scene reached).
  bool ShouldStop() const;

  /// The report of DESIGN.md's "The program".
  nlohmann::json Report() const;

  Runtime& runtime() { return *runtime_; }
  ContentLoader& content() { return *content_; }
  InputState& input() { return input_->state(); }
  const AppOptions& options() const { return options_; }
  PreferenceStore* preferences() { return prefs_.get(); }
  /// The engine's own settings (sound volumes, full screen), kept apart from the
  /// game's preferences so that wiping those leaves them; nullptr without a data directory.
  PreferenceStore* settings() { return settings_.get(); }
  /// The user data directory of this run; empty when there is none.
  const std::filesystem::path& dataDir() const { return dataDir_; }

  /// Ends the running application after this frame.
  static void Quit();

  /// Screen pixels of a world point, through the current screen view.
  static Vector2 WorldToScreen(Vector2 world);

  static constexpr float kHeadlessStep = 1.0f / 60.0f;

 private:
  void InstallSystems();
  bool SceneMatches(const std::string& nameOrIndex) const;
  /// Moves the engine's settings that older runs kept among the game's preferences.
  void MoveEngineSettings();

  AppOptions options_;
  GameHooks hooks_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<ContentLoader> content_;
  std::unique_ptr<PreferenceStore> prefs_;
  std::unique_ptr<PreferenceStore> settings_;
  std::filesystem::path dataDir_;
  InputSystem* input_ = nullptr;
  InputScript script_;
  bool hasScript_ = false;
};

}  // namespace engine
