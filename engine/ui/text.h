#pragma once

#include "engine/render/glyph_mesh.h"
#include "engine/serial/field_codec.h"
#include "engine/ui/graphic.h"

#include <string>
#include <vector>

namespace engine {

class Font;

/// Whether a label breaks its lines to fit its rectangle's width.
enum class HorizontalWrapMode { Wrap, Overflow };

template <>
struct EnumNames<HorizontalWrapMode> {
  static constexpr std::pair<HorizontalWrapMode, const char*> names[] = {{HorizontalWrapMode::Wrap, "Wrap"},
                                                                         {HorizontalWrapMode::Overflow, "Overflow"}};
};

/// A UI text label: UTF-8 `text` in a font ("" for DejaVu Sans) of `fontSize`
/// canvas units, aligned inside the rectangle, broken at spaces (or inside
/// words longer than a line) to fit its width. Its glyph mesh has four
/// vertices per visible character in screen pixels from the alignment point.
class Text : public Graphic {
 public:
  std::string text;
  std::string font;
  int fontSize = 32;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;

  /// The editable mesh; rebuilt first when the text, font, size, alignment or width changed.
  GlyphMesh& textInfo();
  /// Writes edited vertices back to the drawn mesh.
  void UpdateVertexData();
  /// The mesh that is drawn.
  const GlyphMesh& drawnMesh();
  /// Where the mesh's origin lies, in screen pixels.
  Vector2 meshOrigin() const;
  /// The text as laid out in lines (after wrapping).
  int lineCount();

  /// The bottom of the caret before character `index` (a code point index; the
  /// text's length for the end), in screen pixels.
  Vector2 CaretPosition(size_t index);
  /// One line's height in screen pixels.
  float lineHeightPixels();
  /// The code point index of the caret place nearest a screen point.
  size_t IndexAt(Vector2 screen);

  void Paint(UiPaint& paint) override;
  /// Width: the longest line unbroken; height: the lines at the current width.
  float PreferredSize(int axis) const override;

 private:
  struct Line {
    size_t begin = 0, end = 0;  // code points [begin, end) of the text
    float width = 0;            // pixels
  };
  /// Rebuilds the lines and meshes when something they depend on changed.
  void Refresh();
  Font* CurrentFont(float scale) const;
  /// Lines of `chars` at `font`, broken to `maxWidth` pixels (none when negative).
  static std::vector<Line> BreakLines(Font& f, const std::u32string& chars, float maxWidth);
  /// The left edge and the top of line `k`, relative to the mesh origin.
  Vector2 LineStart(size_t k) const;

  GlyphMesh edit_, drawn_;
  std::u32string chars_;
  std::vector<Line> lines_;
  Font* font_ = nullptr;
  std::string builtText_, builtFont_;
  int builtPixels_ = -1;
  float builtWidth_ = -2;
  TextAnchor builtAlignment_ = TextAnchor::UpperLeft;
  HorizontalWrapMode builtWrap_ = HorizontalWrapMode::Wrap;
  mutable bool warned_ = false;
};

}  // namespace engine
