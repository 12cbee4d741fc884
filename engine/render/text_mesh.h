#pragma once

#include "engine/core/component.h"
#include "engine/render/glyph_mesh.h"

#include <string>

namespace engine {

/// World text: a glyph mesh built from `text`, drawn by the MeshRenderer of the
/// same object. Mesh units are font pixels; `characterSize` world units per 100 of them.
class TextMesh : public Component {
 public:
  std::string text;
  /// A font file inside content/; "" for the default DejaVu Sans.
  std::string font;
  int fontSize = 48;
  Color color = Color::White();
  TextAnchor anchor = TextAnchor::MiddleCenter;
  float characterSize = 1;

  /// Rebuilds the editable mesh (and the drawn one) from the text now: every
  /// vertex back at its rest position.
  void ForceMeshUpdate();
  /// The editable mesh; rebuilt first when the text, font, size or anchor changed.
  GlyphMesh& textInfo();
  /// Writes the edited vertices back to the drawn mesh; they show from the next frame drawn.
  void UpdateVertexData();
  /// The mesh that is drawn; rebuilt first when the text, font, size or anchor changed.
  const GlyphMesh& drawnMesh();
  /// World units per mesh unit.
  float meshScale() const { return characterSize * 0.01f; }

 private:
  bool Stale() const;

  GlyphMesh edit_, drawn_;
  std::string builtText_, builtFont_;
  int builtSize_ = -1;
  TextAnchor builtAnchor_ = TextAnchor::MiddleCenter;
  bool warned_ = false;
};

}  // namespace engine
