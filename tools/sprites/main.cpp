// Rasterises an SVG sprite into a PNG at its pixels per unit. 100 SVG pixels
// are one world unit; the sidecar NAME.json beside the SVG may set
// "pixelsPerUnit" (default 100), so the picture's world size never changes
// with its resolution. Output pixels are straight (not premultiplied) RGBA.

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <nlohmann/json.hpp>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Returns the exit code along with printing, so that main can leave with a single return
// statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "vantor-sprites: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: vantor-sprites INPUT.svg OUTPUT.png");
  const std::filesystem::path input = argv[1], output = argv[2];

  double ppu = 100;
  // The extension is swapped, so art/bird.svg looks for art/bird.json; a missing sidecar leaves
  // the default in force.
  std::filesystem::path sidecar = input;
  sidecar.replace_extension(".json");
  if (std::filesystem::exists(sidecar)) {
    std::ifstream in(sidecar);
    // Parsing without exceptions yields a discarded value for bad JSON, which the next check turns
    // into a message.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return Fail(sidecar.string() + ": not a JSON object");
    if (j.contains("pixelsPerUnit")) {
      if (!j["pixelsPerUnit"].is_number() || j["pixelsPerUnit"].get<double>() <= 0)
        return Fail(sidecar.string() + ": pixelsPerUnit must be a positive number");
      ppu = j["pixelsPerUnit"].get<double>();
    }
  }

  GError* error = nullptr;
  RsvgHandle* svg = rsvg_handle_new_from_file(input.string().c_str(), &error);
  if (!svg) {
    // The message is copied because the error that owns it is freed before the text is used.
    const std::string why = error ? error->message : "unreadable";
    if (error) g_error_free(error);
    return Fail(input.string() + ": " + why);
  }
  double svgW = 0, svgH = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(svg, &svgW, &svgH) || svgW <= 0 || svgH <= 0) {
    g_object_unref(svg);
    return Fail(input.string() + ": the SVG needs a width and height (or a viewBox)");
  }
  // At 200 pixels per unit the scale is 2, so an SVG 150 pixels wide becomes 300 pixels and still
  // measures 1.5 units.
  const double scale = ppu / 100.0;
  // Rounded up so that a fraction of a pixel at the edge keeps its place: 33 SVG pixels at 50 per
  // unit give 16.5, hence 17.
  const int w = static_cast<int>(std::ceil(svgW * scale)), h = static_cast<int>(std::ceil(svgH * scale));

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  // librsvg fits the document into this rectangle, so the context needs no scaling of its own.
  const RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
  // The error pointer is still null after a successful load, as GLib requires before it is passed
  // on again.
  const bool drawn = rsvg_handle_render_document(svg, cr, &viewport, &error);
  cairo_destroy(cr);
  g_object_unref(svg);
  if (!drawn) {
    const std::string why = error ? error->message : "cannot be drawn";
    if (error) g_error_free(error);
    cairo_surface_destroy(surface);
    return Fail(input.string() + ": " + why);
  }
  // Cairo requires a flush before the pixel memory is read directly.
  cairo_surface_flush(surface);

  // Cairo keeps premultiplied native-endian ARGB; the game wants straight RGBA.
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // Rows are stepped by cairo's own stride, which need not equal four bytes times the width.
  const int stride = cairo_image_surface_get_stride(surface);
  std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t px;
      // Copying the pixel into a native integer lets the shifts below pick the right channels on
      // either byte order.
      std::memcpy(&px, data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, 4);
      const unsigned a = px >> 24;
      unsigned char* out = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      // Divides the alpha back out, rounding to nearest: a channel of 64 under alpha 128 gives
      // (16320 + 64) / 128 = 128. Fully transparent pixels become 0, which also avoids dividing by
      // zero.
      const auto straight = [a](unsigned c) { return a ? static_cast<unsigned char>((c * 255 + a / 2) / a) : 0; };
      out[0] = straight((px >> 16) & 0xFF);
      out[1] = straight((px >> 8) & 0xFF);
      out[2] = straight(px & 0xFF);
      out[3] = static_cast<unsigned char>(a);
    }
  cairo_surface_destroy(surface);

  std::filesystem::create_directories(output.parent_path());
  // The output rows are packed without padding, so their stride is exactly four bytes per pixel.
  if (!stbi_write_png(output.string().c_str(), w, h, 4, rgba.data(), w * 4))
    return Fail(output.string() + ": cannot be written");
  return 0;
}
