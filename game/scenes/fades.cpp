/*
 * Clears the black overlay as a scene opens, waves text glyphs and sets a text's sorting layer.
 * The fade is a coroutine stepping once a frame, while the wave reshapes the mesh anew in each
 * Update.
 */
#include "game/scenes/fades.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/ui_image.h"

#include <cmath>

void SceneFader2::Start() { StartCoroutine(FadeIn()); }

engine::Routine SceneFader2::FadeIn() {
  t_ = 1;
  while (t_ > 0) {
    // The frame's own time: a screen paused while it opens still clears.
    t_ -= 0.5f * engine::Time::unscaledDeltaTime();
    // The last step can take t_ below 0, so the curve may be read slightly before its start.
    const float a = curve.Evaluate(t_);
    if (img) img->color = engine::Color(0, 0, 0, a);
    co_await engine::NextFrame();
  }
}

void SceneFader2::FadeTo(const std::string& scene) { StartCoroutine(FadeOut(scene)); }

engine::Routine SceneFader2::FadeOut(std::string) {
  t_ = 0;
  co_return;
}

void wobblytext::Update() {
  if (!textComponent) return;
  // Rebuilding restores the rest positions; without it, each frame's offset would add to the last.
  textComponent->ForceMeshUpdate();
  engine::GlyphMesh& mesh = textComponent->textInfo();
  const float time = engine::Time::time();
  for (const engine::GlyphCharacter& c : mesh.characters) {
    // vertexIndex is the first of four consecutive vertices, and a negative one would wrap to a
    // huge index in the cast below.
    if (!c.isVisible || c.vertexIndex < 0) continue;
    for (int j = 0; j < 4; ++j) {
      engine::Vector3& v = mesh.vertices[static_cast<size_t>(c.vertexIndex) + static_cast<size_t>(j)];
      // Only y moves, so x still gives the phase: x = 100 runs 1 radian ahead of x = 0.
      v.y += kAmplitude * std::sin(kSpeed * time + kWaveNumber * v.x);
    }
  }
  textComponent->UpdateVertexData();
}

void textsortinglayer::Start() {
  if (auto* renderer = GetComponent<engine::MeshRenderer>()) renderer->sortingLayer = engine::SortingLayer::Foreground;
}
