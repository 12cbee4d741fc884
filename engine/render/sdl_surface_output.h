#pragma once

#include "engine/render/render_output.h"
#include "engine/render/sdl_painter.h"

#include <memory>

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

/// Headless output: SDL's software renderer on an off-screen surface. Needs no video driver.
class SdlSurfaceOutput final : public RenderOutput {
 public:
  /// nullptr (with an error line) when the surface cannot be made.
  static std::unique_ptr<SdlSurfaceOutput> Create(int width, int height);
  ~SdlSurfaceOutput() override;

  Painter& painter() override { return *painter_; }

 private:
  SdlSurfaceOutput() = default;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlPainter> painter_;
};

}  // namespace engine
