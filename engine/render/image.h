#pragma once

#include "engine/core/outcome.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

/// Straight (not premultiplied) RGBA pixels, rows top to bottom. `id` names the
/// image for texture caches; `version` grows whenever the pixels change.
struct Image {
  Image();
  Image(int w, int h);

  std::uint64_t id;
  std::uint32_t version = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  /// The four channels of pixel (x, y), y counted from the top.
  const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

/// Loads a PNG file; false with `error` set when it cannot be read.
Status LoadPng(const std::filesystem::path& path, Image& out);
/// Writes a PNG file; false when it cannot be written.
bool WritePng(const std::filesystem::path& path, const Image& image);

}  // namespace engine
