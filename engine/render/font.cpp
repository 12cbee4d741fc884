/*
 * Loads fonts through SDL_ttf and renders their glyphs on demand into one RGBA atlas per font and
 * size. Get hands out shared fonts from a process-wide table that owns them. GlyphOf measures a
 * codepoint on first use, has Pack reserve a place on the current shelf, copies the bitmap there
 * and remembers the result. The table and the atlases have no lock, so calls must not overlap
 * between threads.
 */
#include "engine/render/font.h"

#include "engine/core/asset_paths.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#ifndef VANTOR_DEFAULT_FONT
#define VANTOR_DEFAULT_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace engine {
namespace {
std::unordered_map<std::string, std::unique_ptr<Font>>& Fonts() {
  static std::unordered_map<std::string, std::unique_ptr<Font>> fonts;
  return fonts;
}
constexpr int kAtlasWidth = 1024;
}  // namespace

std::string Font::DefaultFontPath() {
  for (const char* candidate : {VANTOR_DEFAULT_FONT, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
    if (std::filesystem::exists(candidate)) return candidate;
  return "";
}

Font* Font::Get(const std::string& path, int pixelSize, std::string& error) {
  // Clamped before the key is built, so sizes 0 and 1 share one entry.
  pixelSize = std::clamp(pixelSize, 1, 500);
  const std::string key = path + "@" + std::to_string(pixelSize);
  auto& fonts = Fonts();
  if (auto it = fonts.find(key); it != fonts.end()) return it->second.get();
  std::string file = path.empty() ? DefaultFontPath() : path;
  if (!path.empty() && std::filesystem::path(path).is_relative()) {
    const auto resolved = AssetPaths::Resolve(path);
    // An unresolved relative path becomes empty and ends in the "not found" error below; an
    // absolute path goes to SDL_ttf as given.
    file = resolved ? resolved->string() : "";
  }
  if (file.empty()) {
    error = "font '" + (path.empty() ? std::string("DejaVuSans.ttf") : path) + "' not found";
    return nullptr;
  }
  if (!TTF_WasInit() && TTF_Init() != 0) {
    error = std::string("the font library could not start: ") + TTF_GetError();
    return nullptr;
  }
  TTF_Font* ttf = TTF_OpenFont(file.c_str(), pixelSize);
  if (!ttf) {
    error = "font '" + file + "' could not be opened: " + TTF_GetError();
    return nullptr;
  }
  auto font = std::unique_ptr<Font>(new Font(ttf, pixelSize));
  Font* raw = font.get();
  // Only fonts that opened are stored, so a failed path is tried again on the next call. The raw
  // pointer stays good when the table grows, since the table holds pointers to the fonts.
  fonts[key] = std::move(font);
  return raw;
}

Font::Font(TTF_Font* font, int pixelSize)
    : font_(font),
      pixelSize_(pixelSize),
      lineHeight_(static_cast<float>(TTF_FontLineSkip(font))),
      ascent_(static_cast<float>(TTF_FontAscent(font))),
      atlas_(kAtlasWidth, 256) {}

Font::~Font() { TTF_CloseFont(font_); }

bool Font::Pack(int w, int h, int& x, int& y) {
  if (w > atlas_.width) return false;
  // A glyph that overruns the row starts a new shelf below the tallest one so far: at x 1000, a
  // width of 30 passes 1024. Shelves and neighbours are kept one pixel apart.
  if (shelfX_ + w > atlas_.width) {
    shelfX_ = 0;
    shelfY_ += shelfHeight_ + 1;
    shelfHeight_ = 0;
  }
  // One doubling may not be enough: y 250 with height 600 takes the atlas from 256 to 1024.
  while (shelfY_ + h > atlas_.height) {
    // Grow downwards: existing rows and their coordinates in pixels stay put.
    atlas_.rgba.resize(atlas_.rgba.size() * 2, 0);
    // Stored UVs are fractions of the height, so they halve as it doubles: row 64 goes from 0.25
    // of 256 to 0.125 of 512.
    atlas_.height *= 2;
    for (auto& [cp, glyph] : glyphs_) {
      glyph.uvMin.y *= 0.5f;
      glyph.uvMax.y *= 0.5f;
    }
  }
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + 1;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

const Glyph& Font::GlyphOf(char32_t codepoint) {
  if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return it->second;
  Glyph glyph;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(font_, codepoint, &minx, &maxx, &miny, &maxy, &advance) == 0) glyph.advance = advance;
  // Blank glyphs keep their advance but take no atlas space.
  const bool blank = codepoint == U' ' || codepoint == U'\t' || codepoint == U'\n' || codepoint == U'\r' ||
                     codepoint == 0xA0 || maxx <= minx;
  SDL_Surface* rendered = blank ? nullptr : TTF_RenderGlyph32_Blended(font_, codepoint, SDL_Color{255, 255, 255, 255});
  if (rendered) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    int x = 0, y = 0;
    if (rgba && Pack(rgba->w, rgba->h, x, y)) {
      // Copied row by row because a surface's pitch may be wider than its pixels.
      for (int row = 0; row < rgba->h; ++row)
        std::memcpy(&atlas_.rgba[(static_cast<size_t>(y + row) * atlas_.width + x) * 4],
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(row) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
      // The version changes with the pixels, so a holder of a copy can tell that it is out of
      // date.
      ++atlas_.version;
      glyph.visible = true;
      glyph.width = static_cast<float>(rgba->w);
      glyph.height = static_cast<float>(rgba->h);
      glyph.offsetX = static_cast<float>(std::min(0, minx));
      // Read the size only after Pack, which may have grown the atlas; this glyph is not in
      // glyphs_ yet, so Pack did not rescale it.
      const float aw = static_cast<float>(atlas_.width), ah = static_cast<float>(atlas_.height);
      glyph.uvMin = {x / aw, y / ah};
      glyph.uvMax = {(x + rgba->w) / aw, (y + rgba->h) / ah};
    }
    SDL_FreeSurface(rgba);
  }
  // Glyphs without a bitmap are stored too, so each codepoint is rendered at most once.
  return glyphs_[codepoint] = glyph;
}

}  // namespace engine
