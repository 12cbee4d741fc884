#pragma once

#include "engine/anim/animation_curve.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

#include <string>

namespace engine {
class MeshRenderer;
class TextMesh;
class UiImage;
}  // namespace engine

/// Darkens the screen as a scene opens and clears it along `curve` (opacity by
/// fade time, from 1 down to 0) over 2 seconds of frame time (unscaled, so a
/// pause does not hold the screen dark).
class SceneFader2 : public engine::Behaviour {
 public:
  engine::Ref<engine::UiImage> img;
  engine::AnimationCurve curve;

  void Start() override;
  /// The fade-in: each frame the time falls by half the frame time and the
  /// image turns black at the curve's opacity, until the time reaches 0.
  engine::Routine FadeIn();
  /// Starts the fade-out, which begins at time 0 and so ends at once: neither
  /// the image nor the scene changes, and `scene` is not used.
  void FadeTo(const std::string& scene);
  engine::Routine FadeOut(std::string scene);

  /// The fade's time, 1 at the start of the fade-in.
  float fadeTime() const { return t_; }

 private:
  float t_ = 1;
};

/// Kept for screens that name a fader; no behaviour.
class SceneFader : public engine::Behaviour {};

/// Makes the letters of a world text bob in a travelling wave: every frame
/// the glyph mesh is rebuilt from the text and each vertex rises by
/// 10 sin(2 T + 0.01 x) mesh units (T game time, x the vertex's rest x).
class wobblytext : public engine::Behaviour {
 public:
  engine::Ref<engine::TextMesh> textComponent;

  void Update() override;

  static constexpr float kAmplitude = 10;
  static constexpr float kSpeed = 2;
  static constexpr float kWaveNumber = 0.01f;
};

/// Puts the text mesh of its object on the "Foreground" sorting layer.
class textsortinglayer : public engine::Behaviour {
 public:
  void Start() override;
};
