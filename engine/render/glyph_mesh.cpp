/*
 * Turns UTF-8 text into textured quads aligned around an anchor. Text is decoded to code points,
 * measured line by line, then walked again to place four vertices per visible glyph. Texture
 * coordinates come in a last pass, because adding a glyph can enlarge the atlas and shift the
 * coordinates of earlier ones.
 */
#include "engine/render/glyph_mesh.h"

#include "engine/render/font.h"

#include <algorithm>

namespace engine {

std::u32string DecodeUtf8(const std::string& text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that cannot
    // start a sequence.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= text.size())) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask strips the length bits: C3 A9 keeps 3 from the lead, then (3 << 6) | 0x29 gives
    // U+00E9.
    char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    out.push_back(ok ? cp : 0xFFFD);
    // After a bad sequence only one byte is skipped, so a valid character right behind it is still
    // decoded.
    i += ok ? static_cast<size_t>(extra) + 1 : 1;
  }
  return out;
}

void GlyphMesh::Build(Font& f, const std::string& text, TextAnchor anchor) {
  font = &f;
  vertices.clear();
  uvs.clear();
  characters.clear();
  const std::u32string chars = DecodeUtf8(text);
  // Relies on the declaration order of TextAnchor, three per row: LowerRight is 8, so column 2 and
  // row 2.
  const int column = static_cast<int>(anchor) % 3;  // 0 left, 1 centre, 2 right
  const int row = static_cast<int>(anchor) / 3;     // 0 upper, 1 middle, 2 lower

  // Lines are laid out first so each can be aligned on its own.
  std::vector<float> lineWidths{0};
  for (char32_t c : chars) {
    if (c == U'\n') lineWidths.push_back(0);
    else lineWidths.back() += f.GlyphOf(c).advance;
  }
  const float totalHeight = f.lineHeight() * static_cast<float>(lineWidths.size());
  // With y up, three lines of height 20 anchored in the middle start at 30 and end at -30.
  const float top = row == 0 ? 0 : row == 1 ? totalHeight / 2 : totalHeight;

  size_t line = 0;
  float penX = -lineWidths[0] * static_cast<float>(column) / 2;
  float lineTop = top;
  for (char32_t c : chars) {
    GlyphCharacter info;
    info.character = c;
    if (c == U'\n') {
      ++line;
      penX = -lineWidths[line] * static_cast<float>(column) / 2;
      lineTop -= f.lineHeight();
      // Newlines and invisible glyphs get an entry too, so `characters` matches the decoded text
      // index for index.
      characters.push_back(info);
      continue;
    }
    // The atlas may grow while glyphs are added: read each glyph after its own insertion.
    const Glyph g = f.GlyphOf(c);
    if (g.visible) {
      info.isVisible = true;
      info.vertexIndex = static_cast<int>(vertices.size());
      const float x0 = penX + g.offsetX, x1 = x0 + g.width;
      const float y1 = lineTop, y0 = lineTop - g.height;
      vertices.insert(vertices.end(), {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}});
    }
    penX += g.advance;
    characters.push_back(info);
  }
  // Texture coordinates last, once the atlas has its final size.
  for (const GlyphCharacter& info : characters) {
    if (!info.isVisible) continue;
    const Glyph& g = f.GlyphOf(info.character);
    uvs.insert(uvs.end(),
               {{g.uvMin.x, g.uvMax.y}, {g.uvMin.x, g.uvMin.y}, {g.uvMax.x, g.uvMin.y}, {g.uvMax.x, g.uvMax.y}});
  }
}

}  // namespace engine
