#pragma once

#include "engine/render/render_output.h"
#include "engine/render/software_painter.h"

namespace engine {

/// Headless output: an off-screen frame drawn by the software painter, the
/// same painter a window without a hardware renderer draws with.
class SurfaceOutput final : public RenderOutput {
 public:
  SurfaceOutput(int width, int height) : painter_(width, height) {}

  Painter& painter() override { return painter_; }

 private:
  SoftwarePainter painter_;
};

}  // namespace engine
