#include "engine/render/sdl_window_output.h"

#include "engine/core/debug.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

/// False where any OpenGL would be drawn by the CPU: a Linux machine without GPU
/// device nodes. Trying one there only loads a software rasteriser (and its
/// compiler) that is slower than our painter and holds tens of megabytes.
bool GpuPresent() {
#ifdef __linux__
  std::error_code ec;
  return std::filesystem::exists("/dev/dri", ec) || std::filesystem::exists("/dev/nvidiactl", ec);
#else
  return true;
#endif
}

/// Whether an OpenGL renderer of SDL's is a software rasteriser in disguise.
bool SoftwareOpenGl(SDL_Renderer* renderer) {
#ifdef __EMSCRIPTEN__
  // The browser's WebGL is the only way to draw there, and it names no rasteriser.
  (void)renderer;
  return false;
#else
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
    return false;
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
  if (!name) return false;
  for (const char* rasteriser : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
    if (std::strstr(name, rasteriser)) return true;
  return false;
#endif
}

}  // namespace

std::unique_ptr<SdlWindowOutput> SdlWindowOutput::Create(int designWidth, int designHeight, bool fullscreen,
                                                         bool vsync) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Debug::LogError(std::string("No window could be opened: ") + SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<SdlWindowOutput> out(new SdlWindowOutput());
  out->window_ = SDL_CreateWindow("Vantor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, designWidth * 2 / 3,
                                  designHeight * 2 / 3, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!out->window_) {
    Debug::LogError(std::string("No window could be opened: ") + SDL_GetError());
    return nullptr;
  }
  // The software renderer shows its frame straight through the window system, not
  // through an OpenGL texture (which would load the software rasteriser after all).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const Uint32 flags = vsync ? SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC : SDL_RENDERER_ACCELERATED;
  // A renderer named in SDL_RENDER_DRIVER is taken as it is.
  const bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  if (chosen || GpuPresent()) out->renderer_ = SDL_CreateRenderer(out->window_, -1, flags);
  if (out->renderer_ && !chosen && SoftwareOpenGl(out->renderer_)) {
    SDL_DestroyRenderer(out->renderer_);
    out->renderer_ = nullptr;
  }
  if (!out->renderer_) out->renderer_ = SDL_CreateRenderer(out->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!out->renderer_) {
    Debug::LogError(std::string("No renderer for the window: ") + SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(out->renderer_, &info);
  if (info.flags & SDL_RENDERER_SOFTWARE) {
    // SDL's own software drawing is far too slow for a frame of sprites; it only shows ours.
    SDL_RenderSetLogicalSize(out->renderer_, designWidth, designHeight);
    // The window's own format when it is ours without the alpha byte: SDL then copies
    // the frame into the window without converting every pixel.
    out->frameFormat_ = SDL_GetWindowPixelFormat(out->window_) == SDL_PIXELFORMAT_RGB888 ? SDL_PIXELFORMAT_RGB888
                                                                                         : SDL_PIXELFORMAT_ARGB8888;
    out->software_ = std::make_unique<SoftwarePainter>(designWidth, designHeight);
    out->painter_ = out->software_.get();
  } else {
    out->sdlPainter_ = std::make_unique<SdlPainter>(out->renderer_, designWidth, designHeight);
    out->painter_ = out->sdlPainter_.get();
  }
  if (fullscreen) out->SetFullscreen(true);
  return out;
}

SdlWindowOutput::~SdlWindowOutput() {
  sdlPainter_.reset();
  if (frameTexture_) SDL_DestroyTexture(frameTexture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindowOutput::Present() {
  if (software_) PresentSoftwareFrame();
  SDL_RenderPresent(renderer_);
}

void SdlWindowOutput::PresentSoftwareFrame() {
  // The letterboxed picture in the window's pixels.
  const SDL_Rect area = SdlPainter::PixelViewport(renderer_);
  if (area.w <= 0 || area.h <= 0) return;
  if (!frameTexture_ || area.w != frameWidth_ || area.h != frameHeight_) {
    if (frameTexture_) SDL_DestroyTexture(frameTexture_);
    frameTexture_ = SDL_CreateTexture(renderer_, frameFormat_, SDL_TEXTUREACCESS_STREAMING, area.w, area.h);
    if (!frameTexture_) return;
    SDL_SetTextureBlendMode(frameTexture_, SDL_BLENDMODE_NONE);
    frameWidth_ = area.w;
    frameHeight_ = area.h;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(frameTexture_, nullptr, &pixels, &pitch) != 0) return;
  software_->CopyScaled(static_cast<std::uint32_t*>(pixels), pitch / 4, area.w, area.h);
  SDL_UnlockTexture(frameTexture_);
  // Our frame is already at the window's size: SDL copies it one to one.
  int outputW = 0, outputH = 0;
  SDL_GetRendererOutputSize(renderer_, &outputW, &outputH);
  SDL_RenderSetLogicalSize(renderer_, 0, 0);
  if (area.x != 0 || area.y != 0 || area.w != outputW || area.h != outputH) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  SDL_RenderCopy(renderer_, frameTexture_, nullptr, &area);
  SDL_RenderSetLogicalSize(renderer_, software_->width(), software_->height());
}

void SdlWindowOutput::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void SdlWindowOutput::PollEvents(InputState& input, bool& quit) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) {
      quit = true;
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
      input.Reset();
    } else {
      // With a logical size set, SDL reports pointer positions in design pixels.
      SdlInput::Instance().Handle(e, input);
    }
  }
}

}  // namespace engine
