#pragma once

#include "engine/core/math.h"
#include "engine/serial/field_codec.h"

#include <string>
#include <vector>

namespace engine {

class Font;

/// Where a label's text sits relative to its origin.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

template <>
struct EnumNames<TextAnchor> {
  static constexpr std::pair<TextAnchor, const char*> names[] = {
      {TextAnchor::UpperLeft, "UpperLeft"},       {TextAnchor::UpperCenter, "UpperCenter"},
      {TextAnchor::UpperRight, "UpperRight"},     {TextAnchor::MiddleLeft, "MiddleLeft"},
      {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
      {TextAnchor::LowerLeft, "LowerLeft"},       {TextAnchor::LowerCenter, "LowerCenter"},
      {TextAnchor::LowerRight, "LowerRight"}};
};

/// One character of a label's text and its place in the mesh.
struct GlyphCharacter {
  char32_t character = 0;
  bool isVisible = false;
  /// Index of its first vertex in the mesh (four in a row); -1 when invisible.
  int vertexIndex = -1;
};

/// The mesh of a text label: four vertices per visible character (bottom-left,
/// top-left, top-right, bottom-right) in mesh units (font pixels, y up, origin
/// at the anchor). Code may move the vertices; UI and world text share it.
class GlyphMesh {
 public:
  std::vector<Vector3> vertices;
  std::vector<Vector2> uvs;
  std::vector<GlyphCharacter> characters;
  /// The font whose atlas the uvs refer to; nullptr for an empty mesh.
  Font* font = nullptr;

  /// Rebuilds from UTF-8 text, every vertex at its rest position.
  void Build(Font& font, const std::string& text, TextAnchor anchor);
  int visibleCount() const { return static_cast<int>(vertices.size() / 4); }
};

/// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string& text);

}  // namespace engine
