#pragma once

#include "engine/render/painter.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

/// The SDL painter: draws on an SDL_Renderer of a window or of a software
/// surface, at a fixed logical size that SDL letterboxes into the output.
class SdlPainter final : public Painter {
 public:
  SdlPainter(SDL_Renderer* renderer, int width, int height);
  ~SdlPainter() override;
  SdlPainter(const SdlPainter&) = delete;
  SdlPainter& operator=(const SdlPainter&) = delete;

  Vector2 size() const override { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  void Clear(const Color& color) override;
  void DrawTriangles(const Image* image, const PaintVertex* vertices, int vertexCount, const int* indices,
                     int indexCount) override;
  bool ReadPixels(Image& out) override;

  /// The part of the output the renderer's logical picture covers, letterboxed
  /// as SDL places it, in the output's real pixels; empty when it has no size.
  static SDL_Rect PixelViewport(SDL_Renderer* renderer);

 private:
  struct CachedTexture {
    SDL_Texture* texture = nullptr;
    std::uint32_t version = 0;
  };
  SDL_Texture* TextureOf(const Image& image);

  SDL_Renderer* renderer_;
  int width_, height_;
  std::unordered_map<std::uint64_t, CachedTexture> textures_;
  std::vector<std::uint8_t> scratch_;
};

}  // namespace engine
