#pragma once

#include "engine/core/screen_view.h"
#include "engine/core/system.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/image.h"
#include "engine/render/render_output.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class InputState;
class PreferenceStore;

/// How the renderer runs: windowed or headless, and the screenshot asked for.
struct RenderSettings {
  bool headless = true;
  bool fullscreen = false;
  /// Written as PNG in the first frame whose game time reaches `screenshotAt`.
  std::string screenshot;
  double screenshotAt = 0;
  /// Where F12 screenshots go in windowed play.
  std::filesystem::path screenshotDir;
  /// The engine's own settings, where the full-screen choice is kept (nullptr: not kept).
  PreferenceStore* settings = nullptr;
  /// Measuring: every frame is drawn, headless too, and a window does not wait for vsync.
  bool uncapped = false;
};

/// The main camera as the engine's screen view; the default view without one.
class MainCameraView final : public ScreenView {
 public:
  Vector2 WorldToScreen(Vector2 world) const override;
  Vector2 ScreenToWorld(Vector2 screen) const override;
  Vector2 ScreenSize() const override { return {1920, 1080}; }
};

/// The rendering step of the frame: particles advance after LateUpdate; frames
/// are drawn in windowed play and, headless, when a screenshot is due. F11
/// toggles full screen, F12 writes a screenshot.
class RenderSystem final : public System {
 public:
  /// `input` receives the window's events (nullptr: none are read).
  RenderSystem(RenderSettings settings, InputState* input);
  ~RenderSystem() override;

  void BeginFrame(Runtime& runtime) override;
  void LateFrame(Runtime& runtime) override;
  void Render(Runtime& runtime) override;

  /// Draws the current frame into the output now (whatever the mode).
  void DrawNow(Runtime& runtime);
  /// Draws the current frame and writes it as PNG; false with an error line on failure.
  bool Screenshot(Runtime& runtime, const std::filesystem::path& file);
  /// The pixels of the frame drawn last by DrawNow / Screenshot.
  bool ReadFrame(Image& out);
  RenderOutput* output() { return output_.get(); }

  /// Whether the player asked for full screen (F11 or a settings screen); kept in
  /// the engine's settings and applied to the window where there is one.
  bool fullscreen() const { return settings_.fullscreen; }
  void SetFullscreen(bool on);
  /// The engine's settings key of the full-screen choice.
  static constexpr const char* kFullscreenKey = "fullscreen";

 private:
  bool EnsureOutput();

  RenderSettings settings_;
  InputState* input_;
  std::unique_ptr<RenderOutput> output_;
  FrameRenderer frame_;
  MainCameraView view_;
  bool shotTaken_ = false;
  bool shotRequested_ = false;
};

}  // namespace engine
