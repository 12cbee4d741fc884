#pragma once

#include "engine/render/painter.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

/// The painter of every software frame (headless runs and windows without a
/// hardware renderer): rasterises triangles into its own ARGB8888 pixels.
/// Pixels whose centre lies in a triangle are drawn (shared edges once), with
/// nearest texel sampling, texels and vertex colours multiplied, and straight
/// alpha blending: out = src * a + dst * (1 - a).
class SoftwarePainter final : public Painter {
 public:
  SoftwarePainter(int width, int height);

  Vector2 size() const override { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  void Clear(const Color& color) override;
  /// Triangles with an index outside the vertices are skipped.
  void DrawTriangles(const Image* image, const PaintVertex* vertices, int vertexCount, const int* indices,
                     int indexCount) override;
  bool ReadPixels(Image& out) override;

  /// The drawn frame: ARGB8888 rows top to bottom, width() pixels each.
  const std::uint32_t* pixels() const { return pixels_.data(); }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  /// An image's pixels as premultiplied ARGB8888, kept while it is drawn.
  struct Texture {
    std::vector<std::uint32_t> texels;
    /// For each texel, the index in its row just past its run of texels that are
    /// all clear, all opaque or all partly clear: spans skip or copy whole runs.
    std::vector<std::int32_t> runEnd;
    int width = 0, height = 0;
    std::uint32_t version = 0;
    std::uint64_t lastUse = 0;
  };
  const Texture* TextureOf(const Image& image);
  void FillTriangle(const PaintVertex& a, const PaintVertex& b, const PaintVertex& c, const Texture* texture);
  /// Draws a quad (corners in order around it) in one pass when it is an
  /// axis-aligned rectangle of one colour whose texture is not turned; false otherwise.
  bool FillRect(const PaintVertex* const q[4], const Texture* texture);

  int width_, height_;
  std::vector<std::uint32_t> pixels_;
  std::unordered_map<std::uint64_t, Texture> textures_;
  std::uint64_t frame_ = 0;
  std::vector<std::int32_t> columns_;     // texel column of each pixel column of a rectangle
  std::vector<std::int32_t> firstPixel_;  // first pixel column of each texel column of a rectangle
};

}  // namespace engine
