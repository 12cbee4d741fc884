#pragma once

#include "engine/render/render_output.h"
#include "engine/render/sdl_painter.h"
#include "engine/render/software_painter.h"

#include <cstdint>
#include <memory>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

/// The desktop window: resizable, the design resolution letterboxed into it.
/// With a hardware renderer SDL draws the frame; without one the software
/// painter draws it (as in headless runs) and SDL only scales it into the window.
class SdlWindowOutput final : public RenderOutput {
 public:
  /// nullptr (with an error line) when no window can be opened.
  static std::unique_ptr<SdlWindowOutput> Create(int designWidth, int designHeight, bool fullscreen, bool vsync = true);
  ~SdlWindowOutput() override;

  Painter& painter() override { return *painter_; }
  /// True when frames are drawn by the software painter.
  bool software() const { return software_ != nullptr; }
  void Present() override;
  void PollEvents(InputState& input, bool& quit) override;
  void SetFullscreen(bool on) override;
  bool fullscreen() const override { return fullscreen_; }

 private:
  SdlWindowOutput() = default;
  /// The software frame scaled into the letterboxed picture of the window.
  void PresentSoftwareFrame();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlPainter> sdlPainter_;
  std::unique_ptr<SoftwarePainter> software_;
  SDL_Texture* frameTexture_ = nullptr;  // the software frame on its way to the window, at the window's size
  std::uint32_t frameFormat_ = 0;        // an SDL pixel format with the painter's byte order
  int frameWidth_ = 0, frameHeight_ = 0;
  Painter* painter_ = nullptr;
  bool fullscreen_ = false;
};

}  // namespace engine
