/*
 * Gives images their identity and moves pixels to and from PNG files through stb, using four bytes
 * per pixel both ways.
 */
#include "engine/render/image.h"

#include <atomic>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {
namespace {
// Counts from 1; the atomic keeps ids distinct even when images are created on several threads.
std::uint64_t NextImageId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}
}  // namespace

Image::Image() : id(NextImageId()) {}

Image::Image(int w, int h) : id(NextImageId()), width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}

// `out` is touched only after decoding succeeds, so a failure leaves it as it was. Its id stays
// the same, and the raised version marks the new pixels.
Status LoadPng(const std::filesystem::path& path, Image& out) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
  if (!pixels) return Fail(path.string() + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable"));
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  ++out.version;
  stbi_image_free(pixels);
  return Ok();
}

bool WritePng(const std::filesystem::path& path, const Image& image) {
  if (image.width <= 0 || image.height <= 0) return false;
  return stbi_write_png(path.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

}  // namespace engine
