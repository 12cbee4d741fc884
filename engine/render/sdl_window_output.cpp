#include "engine/render/sdl_window_output.h"

#include "engine/core/debug.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"

#include <SDL.h>

namespace engine {
std::unique_ptr<SdlWindowOutput> SdlWindowOutput::Create(int designWidth, int designHeight, bool fullscreen, bool vsync) {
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
  const Uint32 flags = vsync ? SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC : SDL_RENDERER_ACCELERATED;
  out->renderer_ = SDL_CreateRenderer(out->window_, -1, flags);
  if (!out->renderer_) out->renderer_ = SDL_CreateRenderer(out->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!out->renderer_) {
    Debug::LogError(std::string("No renderer for the window: ") + SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(out->renderer_, &info);
  if (info.flags & SDL_RENDERER_SOFTWARE) {
    // SDL's own software drawing is far too slow for a frame of sprites; it only scales ours.
    SDL_RenderSetLogicalSize(out->renderer_, designWidth, designHeight);
    out->frameTexture_ = SDL_CreateTexture(out->renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                           designWidth, designHeight);
    if (!out->frameTexture_) {
      Debug::LogError(std::string("No frame texture for the window: ") + SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureBlendMode(out->frameTexture_, SDL_BLENDMODE_NONE);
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
  if (software_) {
    SDL_UpdateTexture(frameTexture_, nullptr, software_->pixels(), software_->width() * 4);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, frameTexture_, nullptr, nullptr);
  }
  SDL_RenderPresent(renderer_);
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
