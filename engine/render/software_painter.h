#pragma once

#include "engine/render/painter.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

/// Texel columns [begin, end) along a row of a texture the software painter
/// draws, all opaque, all partly clear, or all one opaque colour.
struct TexelRun {
  enum Kind : std::uint8_t { kOpaque, kPartial, kOneColour };
  std::int32_t begin, end;
  std::uint8_t kind;
};

/// The painter of every software frame (headless runs and windows without a
/// hardware renderer): rasterises triangles into its own ARGB8888 pixels.
/// Pixels whose centre lies in a triangle are drawn (shared edges once), with
/// nearest texel sampling, texels and vertex colours multiplied, and straight
/// alpha blending: out = src * a + dst * (1 - a).
///
/// Drawing is deferred to Finish (and ReadPixels), which paints the frame one
/// band of rows at a time: each band is cleared and has every triangle drawn
/// over it in order while its pixels stay in the cache.
class SoftwarePainter final : public Painter {
 public:
  SoftwarePainter(int width, int height);
  ~SoftwarePainter() override;
  SoftwarePainter(const SoftwarePainter&) = delete;
  SoftwarePainter& operator=(const SoftwarePainter&) = delete;

  Vector2 size() const override { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  void Clear(const Color& color) override;
  /// Triangles with an index outside the vertices are skipped.
  void DrawTriangles(const Image* image, const PaintVertex* vertices, int vertexCount, const int* indices,
                     int indexCount) override;
  void Finish() override;
  bool ReadPixels(Image& out) override;

  /// The frame as of the last Finish: ARGB8888 rows top to bottom, width() pixels each.
  const std::uint32_t* pixels() const { return pixels_.data(); }
  /// The frame as of the last Finish scaled to `w` x `h` pixels into `target`
  /// (rows `pitch` pixels apart), each pixel taking the frame's pixel under its centre.
  void CopyScaled(std::uint32_t* target, int pitch, int w, int h);
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  /// An image's pixels as premultiplied ARGB8888, kept while it is drawn.
  struct Texture {
    std::vector<std::uint32_t> texels;
    /// Each row's runs of texels that are all opaque, all partly clear, or all
    /// one opaque colour, left to right; clear texels belong to no run.
    std::vector<TexelRun> runs;
    std::vector<std::int32_t> rowRuns;
    int width = 0, height = 0;
    std::uint32_t version = 0;
    std::uint64_t lastUse = 0;
    std::uint64_t batch = 0;  // the last batch of jobs drawing with it
  };
  struct RectJob;
  struct PolygonJob;
  struct Job;
  /// 32 rows of a full-HD frame are 240 KiB, well inside a core's cache.
  static constexpr int kBandRows = 32;

  const Texture* TextureOf(const Image& image);
  static void BuildRuns(Texture& t);
  /// Takes a triangle (count 3) as a job, or a quad (count 4, corners in order
  /// around it) when it is a convex parallelogram of one colour whose texture
  /// is not distorted; false when a quad is not.
  bool AddPolygon(const PaintVertex* const corners[], int count, const Texture* texture);
  /// Takes a quad (corners in order around it) as one job when it is an
  /// axis-aligned rectangle of one colour whose texture is not turned; false otherwise.
  bool AddRect(const PaintVertex* const q[4], const Texture* texture);
  /// Draws the job's pixels in rows [top, bottom).
  void DrawRows(const RectJob& job, int top, int bottom);
  void DrawRows(const PolygonJob& job, int top, int bottom);

  int width_, height_;
  std::vector<std::uint32_t> pixels_;
  std::unordered_map<std::uint64_t, Texture> textures_;
  std::uint64_t frame_ = 0;
  std::uint64_t batch_ = 1;  // jobs waiting for Finish; counts up at every Clear and Finish
  std::vector<Job> jobs_;
  bool clearPending_ = false;
  std::uint32_t clearColour_ = 0;
  std::vector<std::int32_t> columns_;        // texel column of each pixel column of each rectangle job
  std::vector<std::int32_t> firstPixel_;     // first pixel column of each texel column of each rectangle job
  std::vector<std::int32_t> scaledColumns_;  // the frame's column of each column of a scaled copy
};

}  // namespace engine
