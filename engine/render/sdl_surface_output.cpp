/*
 * Builds a software renderer over an ARGB surface and hands it to an SdlPainter, so frames are
 * drawn in memory; each step needs the one before.
 */
#include "engine/render/sdl_surface_output.h"

#include "engine/core/debug.h"

#include <SDL.h>

namespace engine {

std::unique_ptr<SdlSurfaceOutput> SdlSurfaceOutput::Create(int width, int height) {
  std::unique_ptr<SdlSurfaceOutput> out(new SdlSurfaceOutput());
  out->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (out->surface_) out->renderer_ = SDL_CreateSoftwareRenderer(out->surface_);
  if (!out->renderer_) {
    Debug::LogError(std::string("The off-screen surface could not be made: ") + SDL_GetError());
    return nullptr;
  }
  out->painter_ = std::make_unique<SdlPainter>(out->renderer_, width, height);
  return out;
}

SdlSurfaceOutput::~SdlSurfaceOutput() {
  // The painter's textures belong to the renderer, which draws into the surface, hence this order.
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

}  // namespace engine
