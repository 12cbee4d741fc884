/*
 * Connects the engine's frame steps to an output and the main camera. BeginFrame reads window
 * events, LateFrame advances particles and notes key presses, and Render draws, takes screenshots
 * and presents. The output is created on first need, so a headless run that never draws has none.
 * Every drawing path goes through DrawNow, which lays the overlays over the world.
 */
#include "engine/render/render_system.h"

#include "engine/core/debug.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/platform/preference_store.h"
#include "engine/render/camera.h"
#include "engine/render/overlay_pass.h"
#include "engine/render/particle_system.h"
#include "engine/render/sdl_window_output.h"
#include "engine/render/surface_output.h"

#include <ctime>

namespace engine {

Vector2 MainCameraView::WorldToScreen(Vector2 world) const {
  // The camera is looked up on each call, so a change of main camera takes effect at once.
  if (const Camera* cam = Camera::main()) return Vector2(cam->WorldToScreenPoint(Vector3(world, 0)));
  return DefaultScreenView().WorldToScreen(world);
}

Vector2 MainCameraView::ScreenToWorld(Vector2 screen) const {
  if (const Camera* cam = Camera::main()) return Vector2(cam->ScreenToWorldPoint(Vector3(screen, 0)));
  return DefaultScreenView().ScreenToWorld(screen);
}

RenderSystem::RenderSystem(RenderSettings settings, InputState* input) : settings_(std::move(settings)), input_(input) {
  // The installed pointer refers to a member, so this object must stay at its address while the
  // view is installed.
  ScreenView::Install(&view_);
}

RenderSystem::~RenderSystem() {
  // Uninstalls the view only if it is still the current one, leaving a view installed later in
  // place.
  if (&ScreenView::Current() == &view_) ScreenView::Install(nullptr);
}

bool RenderSystem::EnsureOutput() {
  if (output_) return true;
  constexpr int w = static_cast<int>(Camera::kScreenWidth), h = static_cast<int>(Camera::kScreenHeight);
  if (!settings_.headless) output_ = SdlWindowOutput::Create(w, h, settings_.fullscreen, !settings_.uncapped);
  // Covers headless runs and also a window that could not be created: drawing then goes to the
  // off-screen surface.
  if (!output_) output_ = std::make_unique<SurfaceOutput>(w, h);
  return true;
}

void RenderSystem::BeginFrame(Runtime& runtime) {
  if (settings_.headless || !input_ || !EnsureOutput()) return;
  bool quit = false;
  output_->PollEvents(*input_, quit);
  if (quit) runtime.RequestQuit();
}

void RenderSystem::LateFrame(Runtime& runtime) {
  const float dt = runtime.time().deltaTime;
  for (Scene* scene : runtime.loadedScenes()) {
    const std::vector<ParticleSystem*> systems = scene->ComponentsOf<ParticleSystem>();
    for (ParticleSystem* ps : systems)
      if (ps->isActiveAndEnabled()) ps->Simulate(dt);
  }
  if (!settings_.headless && input_) {
    if (input_->GetKeyDown("f11")) SetFullscreen(!settings_.fullscreen);
    // Only noted here; Render takes the picture, after drawing the frame.
    if (input_->GetKeyDown("f12")) shotRequested_ = true;
  }
}

void RenderSystem::SetFullscreen(bool on) {
  settings_.fullscreen = on;
  // The choice is stored even in headless mode, where no output is created for it.
  if (settings_.settings) settings_.settings->SetInt(kFullscreenKey, on ? 1 : 0);
  if (!settings_.headless && EnsureOutput()) output_->SetFullscreen(on);
}

void RenderSystem::DrawNow(Runtime& runtime) {
  if (!EnsureOutput()) return;
  frame_.Draw(output_->painter(), runtime.loadedScenes(), Camera::main());
  OverlayPass::DrawAll(output_->painter(), runtime.loadedScenes());
  // A painter may defer its drawing, so Finish has to follow the overlays.
  output_->painter().Finish();
}

// False until something has created the output.
bool RenderSystem::ReadFrame(Image& out) { return output_ && output_->painter().ReadPixels(out); }

bool RenderSystem::Screenshot(Runtime& runtime, const std::filesystem::path& file) {
  DrawNow(runtime);
  Image image;
  if (!ReadFrame(image) || !WritePng(file, image)) {
    Debug::LogError("The screenshot could not be written to " + file.string());
    return false;
  }
  Debug::Log("Screenshot written to " + file.string());
  return true;
}

void RenderSystem::Render(Runtime& runtime) {
  const bool shotDue =
      !settings_.screenshot.empty() && !shotTaken_ && runtime.time().unscaledTime + 1e-6 >= settings_.screenshotAt;
  if (shotDue) {
    // Set before the attempt, so a failed write is not repeated every frame.
    shotTaken_ = true;
    Screenshot(runtime, settings_.screenshot);
  } else if (!settings_.headless || settings_.uncapped) {
    // Screenshot already draws the frame, hence the else branch.
    DrawNow(runtime);
  }
  if (settings_.headless || !output_) return;
  if (shotRequested_) {
    shotRequested_ = false;
    std::filesystem::path dir = settings_.screenshotDir.empty() ? std::filesystem::path(".") : settings_.screenshotDir;
    std::error_code ec;
    // The error code keeps a failure from throwing; Screenshot then logs that the file could not
    // be written.
    std::filesystem::create_directories(dir / "screenshots", ec);
    // Redraws the frame before saving. The frame count in the name keeps two shots within one
    // second apart.
    Screenshot(runtime, dir / "screenshots" /
                            ("vantor-" + std::to_string(std::time(nullptr)) + "-" +
                             std::to_string(runtime.time().frameCount) + ".png"));
  }
  output_->Present();
}

}  // namespace engine
