/*
 * Draws triangle batches through an SDL_Renderer that it borrows and does not destroy, keeping one
 * texture per image id. DrawTriangles gets the texture from TextureOf, which uploads pixels again
 * only when the image's version or size differs from the cached one, so code that edits pixels
 * must change the version. The constructor sets the logical size that drawing relies on;
 * ReadPixels switches it off for the read and then puts it back. The painter must be destroyed
 * before its renderer, which owns the textures' backing.
 */
#include "engine/render/sdl_painter.h"

#include "engine/core/debug.h"

#include <SDL.h>

#include <cstddef>

namespace engine {
namespace {
// Rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and values outside 0 to 1 end at 0 or 255.
std::uint8_t Channel(float v) { return static_cast<std::uint8_t>(mathf::Clamp01(v) * 255.0f + 0.5f); }
}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, int width, int height)
    : renderer_(renderer), width_(width), height_(height) {
  SDL_RenderSetLogicalSize(renderer_, width_, height_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlPainter::~SdlPainter() {
  for (auto& [id, cached] : textures_) SDL_DestroyTexture(cached.texture);
}

void SdlPainter::Clear(const Color& color) {
  // The bars around a letterboxed picture stay black; the camera colour fills the picture.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, Channel(color.r), Channel(color.g), Channel(color.b), 255);
  const SDL_Rect all{0, 0, width_, height_};
  SDL_RenderFillRect(renderer_, &all);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SDL_Texture* SdlPainter::TextureOf(const Image& image) {
  CachedTexture& cached = textures_[image.id];
  if (cached.texture && cached.version == image.version) return cached.texture;
  if (cached.texture) {
    int w = 0, h = 0;
    SDL_QueryTexture(cached.texture, nullptr, nullptr, &w, &h);
    // An SDL texture cannot change size, so a resized image needs a new one; at equal size just
    // the pixels are replaced.
    if (w != image.width || h != image.height) {
      SDL_DestroyTexture(cached.texture);
      cached.texture = nullptr;
    }
  }
  if (!cached.texture) {
    // ARGB8888 is the software renderer's native format: its blits stay on the fast path.
    cached.texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!cached.texture) {
      Debug::LogError(std::string("A texture could not be made: ") + SDL_GetError());
      textures_.erase(image.id);
      return nullptr;
    }
    SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
  }
  scratch_.resize(image.rgba.size());
  SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4,
                    SDL_PIXELFORMAT_ARGB8888, scratch_.data(), image.width * 4);
  SDL_UpdateTexture(cached.texture, nullptr, scratch_.data(), image.width * 4);
  cached.version = image.version;
  return cached.texture;
}

void SdlPainter::DrawTriangles(const Image* image, const PaintVertex* vertices, int vertexCount, const int* indices,
                               int indexCount) {
  if (vertexCount <= 0 || indexCount <= 0) return;
  SDL_Texture* texture = image ? TextureOf(*image) : nullptr;
  // Without its texture the batch would come out as plain coloured shapes, so it is dropped.
  if (image && !texture) return;
  const auto* bytes = reinterpret_cast<const char*>(vertices);
  constexpr int stride = sizeof(PaintVertex);
  SDL_RenderGeometryRaw(renderer_, texture, reinterpret_cast<const float*>(bytes + offsetof(PaintVertex, x)), stride,
                        reinterpret_cast<const SDL_Color*>(bytes + offsetof(PaintVertex, r)), stride,
                        texture ? reinterpret_cast<const float*>(bytes + offsetof(PaintVertex, u)) : nullptr, stride,
                        vertexCount, indices, indexCount, sizeof(int));
}

// For a 1280x720 picture in a 1920x1200 output the scale is 1.5 and the viewport starts at y 40,
// which gives a 1920x1080 area at y 60.
SDL_Rect SdlPainter::PixelViewport(SDL_Renderer* renderer) {
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer, &viewport);
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer, &sx, &sy);
  // The viewport is in logical units, scaled into the output's pixels.
  return {static_cast<int>(viewport.x * sx), static_cast<int>(viewport.y * sy), static_cast<int>(viewport.w * sx),
          static_cast<int>(viewport.h * sy)};
}

bool SdlPainter::ReadPixels(Image& out) {
  // Read the picture at its real pixel size.
  const SDL_Rect area = PixelViewport(renderer_);
  if (area.w <= 0 || area.h <= 0) return false;
  out.width = area.w;
  out.height = area.h;
  out.rgba.resize(static_cast<size_t>(area.w) * area.h * 4);
  // With the logical size off, the viewport is the whole output, so area counts in real pixels
  // from its corner.
  SDL_RenderSetLogicalSize(renderer_, 0, 0);
  const int rc = SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), area.w * 4);
  SDL_RenderSetLogicalSize(renderer_, width_, height_);
  // Raised even on failure, because the buffer has already been resized and may have been written.
  ++out.version;
  if (rc != 0) {
    Debug::LogError(std::string("The frame could not be read back: ") + SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
