/*
 * Breaks text into lines, builds a glyph mesh from them and maps between character indices and
 * screen points. `Refresh` is the shared gate: it rebuilds the cached lines, font and meshes when
 * an input has changed, and the public queries on them call it first. Measurements are in screen
 * pixels, except that `PreferredSize` divides by the scale to answer in canvas units.
 */
#include "engine/ui/text.h"

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/render/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_paint.h"
#include "engine/ui/utf8.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float Advances(Font& f, const std::u32string& chars, size_t begin, size_t end) {
  float w = 0;
  for (size_t i = begin; i < end; ++i) w += f.GlyphOf(chars[i]).advance;
  return w;
}

}  // namespace

Font* Text::CurrentFont(float scale) const {
  const int pixels = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * scale)));
  std::string error;
  Font* f = Font::Get(font, pixels, error);
  if (!f && !warned_) {
    // Logged once per component, since layout and drawing may ask for the same absent font
    // repeatedly.
    Debug::LogWarning("Text on '" + gameObject().name + "': " + error);
    warned_ = true;
  }
  return f;
}

// Lines are half-open ranges into `chars`, and even empty text gives one. With advances of 10 and
// `maxWidth` 35, "ab cd" overflows at c (30 + 10), giving {0, 2, width 20} and {3, 5, width 20}. A
// negative `maxWidth` breaks at newlines only.
std::vector<Text::Line> Text::BreakLines(Font& f, const std::u32string& chars, float maxWidth) {
  std::vector<Line> lines;
  size_t start = 0, lastSpace = std::u32string::npos;
  float width = 0, widthAtSpace = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    if (c == U'\n') {
      lines.push_back({start, i, width});
      start = i + 1;
      width = 0;
      lastSpace = std::u32string::npos;
      continue;
    }
    const float advance = f.GlyphOf(c).advance;
    // `i > start` leaves at least one character on a line however narrow the width, which also
    // guarantees progress. Spaces never cause a break; they may hang over the edge.
    if (maxWidth >= 0 && c != U' ' && i > start && width + advance > maxWidth) {
      if (lastSpace != std::u32string::npos && lastSpace >= start) {
        // Break at the last space, which the line drops.
        lines.push_back({start, lastSpace, widthAtSpace});
        start = lastSpace + 1;
        // The characters since that space were measured as part of the old line, so their widths
        // are summed again for the new one.
        width = Advances(f, chars, start, i);
      } else {
        lines.push_back({start, i, width});
        start = i;
        width = 0;
      }
      lastSpace = std::u32string::npos;
    }
    if (c == U' ') {
      lastSpace = i;
      widthAtSpace = width;
    }
    width += advance;
  }
  lines.push_back({start, chars.size(), width});
  return lines;
}

void Text::Refresh() {
  const RectTransform* rt = rectTransform();
  const float scale = rt ? rt->scaleFactor() : 1.0f;
  const int pixels = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * scale)));
  const float width =
      horizontalOverflow == HorizontalWrapMode::Wrap && rt ? std::max(0.0f, rt->canvasRect().size.x * scale) : -1;
  // Colour is absent from this test because `Paint` passes it separately; a tint change needs no
  // rebuild.
  if (builtPixels_ == pixels && builtText_ == text && builtFont_ == font && builtAlignment_ == alignment &&
      builtWrap_ == horizontalOverflow && std::abs(builtWidth_ - width) < 0.01f)
    return;
  builtText_ = text;
  builtFont_ = font;
  builtPixels_ = pixels;
  builtAlignment_ = alignment;
  builtWrap_ = horizontalOverflow;
  builtWidth_ = width;
  chars_ = DecodeUtf8(text);
  font_ = CurrentFont(scale);
  if (!font_) {
    // One line over the whole text keeps `lines_` non-empty for `LineStart` and `CaretPosition`.
    // As the built values are already stored, the font is not looked up again until an input
    // changes.
    lines_ = {Line{0, chars_.size(), 0}};
    edit_ = GlyphMesh{};
    drawn_ = edit_;
    return;
  }
  // A width of a few pixels still holds one character per line; a pixel width
  // rounding below the text's own width must not break it.
  lines_ = BreakLines(*font_, chars_, width < 0 ? -1 : width + 0.5f);
  // The breaks found above become newlines for the mesh. One made inside a word adds a character
  // that `chars_` lacks, so positions in this string can run ahead of indices in `chars_`.
  std::string laidOut;
  for (size_t k = 0; k < lines_.size(); ++k) {
    if (k) laidOut.push_back('\n');
    laidOut += EncodeUtf8(chars_, lines_[k].begin, lines_[k].end);
  }
  edit_.Build(*font_, laidOut, alignment);
  drawn_ = edit_;
}

// Callers may alter the returned mesh, but its vertices are drawn only after `UpdateVertexData`
// copies them to `drawn_`. A rebuild discards such changes.
GlyphMesh& Text::textInfo() {
  Refresh();
  return edit_;
}

void Text::UpdateVertexData() {
  Refresh();
  drawn_.vertices = edit_.vertices;
}

const GlyphMesh& Text::drawnMesh() {
  Refresh();
  return drawn_;
}

int Text::lineCount() {
  Refresh();
  return static_cast<int>(lines_.size());
}

Vector2 Text::meshOrigin() const {
  const RectTransform* rt = rectTransform();
  if (!rt) return {0, 0};
  const Rect r = rt->screenRect();
  // Alignment values run row by row in threes: 5 gives column 2 and row 1, the right edge at half
  // height.
  const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  return {r.min.x + r.size.x * static_cast<float>(column) / 2, r.max().y - r.size.y * static_cast<float>(row) / 2};
}

float Text::lineHeightPixels() {
  Refresh();
  return font_ ? font_->lineHeight() : 0;
}

Vector2 Text::LineStart(size_t k) const {
  const float lineHeight = font_ ? font_->lineHeight() : 0;
  const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  const float total = lineHeight * static_cast<float>(lines_.size());
  const float top = row == 0 ? 0 : row == 1 ? total / 2 : total;
  return {-lines_[k].width * static_cast<float>(column) / 2, top - lineHeight * static_cast<float>(k)};
}

// Gives the bottom of the caret. An index at a break inside a word belongs to the next line's
// start, while one on a dropped space stays at the end of the line before it.
Vector2 Text::CaretPosition(size_t index) {
  Refresh();
  index = std::min(index, chars_.size());
  size_t k = 0;
  while (k + 1 < lines_.size() && index >= lines_[k + 1].begin) ++k;
  const Vector2 start = LineStart(k);
  const float x = font_ ? Advances(*font_, chars_, lines_[k].begin, std::min(index, lines_[k].end)) : 0;
  const float lineHeight = font_ ? font_->lineHeight() : 0;
  return meshOrigin() + Vector2(start.x + x, start.y - lineHeight);
}

size_t Text::IndexAt(Vector2 screen) {
  Refresh();
  if (!font_) return chars_.size();
  const Vector2 local = screen - meshOrigin();
  size_t k = 0;
  while (k + 1 < lines_.size() && local.y < LineStart(k + 1).y) ++k;
  float x = LineStart(k).x;
  for (size_t i = lines_[k].begin; i < lines_[k].end; ++i) {
    const float advance = font_->GlyphOf(chars_[i]).advance;
    // The nearer edge of a glyph wins: for one spanning 0 to 10, x = 4 gives its own index and x =
    // 6 the next.
    if (local.x < x + advance / 2) return i;
    x += advance;
  }
  return lines_[k].end;
}

// Measures from scratch and leaves the cache alone. The height of wrapped text depends on the
// current rectangle's width, so the width must be settled before axis 1 is asked for.
float Text::PreferredSize(int axis) const {
  const RectTransform* rt = rectTransform();
  const float scale = rt ? rt->scaleFactor() : 1.0f;
  Font* f = CurrentFont(scale);
  if (!f) return 0;
  const std::u32string chars = DecodeUtf8(text);
  const float width = axis == 0 || horizontalOverflow == HorizontalWrapMode::Overflow || !rt
                          ? -1
                          : rt->canvasRect().size.x * scale + 0.5f;
  const std::vector<Line> lines = BreakLines(*f, chars, width);
  if (axis == 1) return f->lineHeight() * static_cast<float>(lines.size()) / scale;
  float widest = 0;
  for (const Line& line : lines) widest = std::max(widest, line.width);
  // Rounded up in pixels before scaling back, so the text fits: 100.3 at scale 2 becomes 101, then
  // 50.5 units.
  return std::ceil(widest) / scale;
}

void Text::Paint(UiPaint& paint) {
  if (text.empty()) return;
  const GlyphMesh& mesh = drawnMesh();
  paint.DrawGlyphs(mesh, meshOrigin(), drawColor());
}

}  // namespace engine
