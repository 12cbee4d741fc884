#pragma once

#include "engine/core/math.h"
#include "engine/render/image.h"

#include <memory>
#include <string>
#include <unordered_map>

typedef struct _TTF_Font TTF_Font;

namespace engine {

/// One glyph of a font at one size: where it sits in the atlas and how the pen moves.
struct Glyph {
  Vector2 uvMin, uvMax;         // atlas coordinates, v down
  float width = 0, height = 0;  // quad size in pixels
  float offsetX = 0;            // quad's left edge from the pen
  float advance = 0;
  bool visible = false;
};

/// A TrueType font at one pixel size with a glyph atlas that grows as text
/// asks for new characters. Text of UI and world labels shares it.
class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// The cached font for a path ("" for the default DejaVu Sans; relative paths
  /// are inside content/) at `pixelSize`. nullptr with `error` when it cannot open.
  static Font* Get(const std::string& path, int pixelSize, std::string& error);
  /// Where the default font lives on this machine; "" when it is missing.
  static std::string DefaultFontPath();

  /// The glyph of a character, rasterised into the atlas on first use.
  const Glyph& GlyphOf(char32_t codepoint);
  const Image& atlas() const { return atlas_; }
  float lineHeight() const { return lineHeight_; }
  float ascent() const { return ascent_; }
  int pixelSize() const { return pixelSize_; }

 private:
  Font(TTF_Font* font, int pixelSize);
  bool Pack(int w, int h, int& x, int& y);

  TTF_Font* font_;
  int pixelSize_;
  float lineHeight_, ascent_;
  Image atlas_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

}  // namespace engine
