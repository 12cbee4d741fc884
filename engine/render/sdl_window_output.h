#pragma once

#include "engine/render/render_output.h"
#include "engine/render/sdl_painter.h"

#include <memory>

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

/// The desktop window: resizable, the design resolution letterboxed into it,
/// a hardware renderer where one exists and the software renderer otherwise.
class SdlWindowOutput final : public RenderOutput {
 public:
  /// nullptr (with an error line) when no window can be opened.
  static std::unique_ptr<SdlWindowOutput> Create(int designWidth, int designHeight, bool fullscreen);
  ~SdlWindowOutput() override;

  Painter& painter() override { return *painter_; }
  void Present() override;
  void PollEvents(InputState& input, bool& quit) override;
  void SetFullscreen(bool on) override;
  bool fullscreen() const override { return fullscreen_; }

 private:
  SdlWindowOutput() = default;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlPainter> painter_;
  int designHeight_ = 0;
  bool fullscreen_ = false;
};

}  // namespace engine
