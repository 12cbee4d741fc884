#pragma once

#include "engine/app/application.h"
#include "engine/core/debug.h"
#include "engine/core/math.h"

#include <filesystem>
#include <string>

namespace vantor::testing {

/// Runs the game headless frame by frame for tests: loads a scene from the
/// content tree, from text or builds one in code, injects input, captures the
/// development log and finds objects. Each harness has a fresh data directory.
class Harness {
 public:
  struct Options {
    std::string content;  // default: the source content tree
    engine::GameHooks hooks;
    unsigned seed = 1;
    /// Mix sound through the loopback device (AudioSystem::loopback()) instead of
    /// only keeping the voices' time, for tests that read what is mixed.
    bool mixAudio = false;
  };
  Harness();
  explicit Harness(Options options);
  ~Harness();

  engine::Application& app() { return *app_; }
  engine::Runtime& runtime() { return app_->runtime(); }
  engine::Scene& scene() { return runtime().activeScene(); }
  const std::filesystem::path& dataDir() const { return dataDir_; }

  /// Loads a scene of the content tree now; false when it cannot be loaded.
  bool LoadScene(const std::string& name);
  /// Loads scene text now (the format of content/scenes); false when refused.
  bool LoadText(const std::string& json, const std::string& shownName = "test.json");
  /// A new object in the active scene.
  engine::GameObject& Create(const std::string& name);

  /// Runs frames of 1/60 s.
  void Frames(int count = 1);
  /// Runs frames of 1/60 s until `seconds` have passed on the run's clock (which a pause does not stop).
  void Seconds(float seconds);

  // Input, applied at the start of the next frame.
  void KeyDown(const std::string& name);
  void KeyUp(const std::string& name);
  /// Down now, up in the following frame (runs that frame).
  void Press(const std::string& name);
  void PointerDown(engine::Vector2 world, int button = 0);
  void PointerMove(engine::Vector2 world);
  void PointerUp(int button = 0);
  void JoystickButton(int joystick, int button, bool down);

  /// The object with that file id (or name), in any loaded scene; nullptr if none.
  engine::GameObject* Find(const std::string& idOrName) const;

  engine::LogCapture log;

 private:
  std::filesystem::path dataDir_;
  std::unique_ptr<engine::Application> app_;
};

}  // namespace vantor::testing
