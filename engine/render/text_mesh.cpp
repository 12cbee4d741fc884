/*
 * Keeps an editable glyph mesh beside the drawn one and rebuilds both once an input differs from
 * the values recorded at the last build.
 */
#include "engine/render/text_mesh.h"

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/render/font.h"

namespace engine {

bool TextMesh::Stale() const {
  return builtSize_ != fontSize || builtText_ != text || builtFont_ != font || builtAnchor_ != anchor;
}

void TextMesh::ForceMeshUpdate() {
  // Recorded before the font lookup, so a failed build is not retried until an input changes.
  builtText_ = text;
  builtFont_ = font;
  builtSize_ = fontSize;
  builtAnchor_ = anchor;
  std::string error;
  Font* f = Font::Get(font, fontSize, error);
  if (!f) {
    if (!warned_) Debug::LogWarning("TextMesh on '" + gameObject().name + "': " + error);
    warned_ = true;
    edit_ = GlyphMesh{};
  } else {
    edit_.Build(*f, text, anchor);
  }
  drawn_ = edit_;
}

GlyphMesh& TextMesh::textInfo() {
  if (Stale()) ForceMeshUpdate();
  return edit_;
}

void TextMesh::UpdateVertexData() {
  if (Stale()) ForceMeshUpdate();
  // Edits stay invisible until this copy.
  drawn_.vertices = edit_.vertices;
}

const GlyphMesh& TextMesh::drawnMesh() {
  if (Stale()) ForceMeshUpdate();
  return drawn_;
}

}  // namespace engine
