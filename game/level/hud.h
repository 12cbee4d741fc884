#pragma once

// The HUD pieces level components write to. Until the UI layer lands these are
// world-space pieces; switching to UI Text and Image is a change of this file.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/text_mesh.h"

#include <string>

/// A text label of the level screen.
using TextLabel = engine::TextMesh;

/// Shows `text` on `label`; nothing when there is no label.
void SetLabelText(TextLabel* label, const std::string& text);

/// A horizontal bar that shows a fill amount: the SpriteRenderer of its own
/// object, scaled along x from its left edge and tinted by `color`.
class FillBar : public engine::Behaviour {
 public:
  /// Fraction shown, 0 to 1.
  float fillAmount = 1;
  engine::Color color = engine::Color::White();

  /// Sets the fraction, clamped to 0..1 as an image clamps it.
  void SetFillAmount(float amount);
  /// Tints the bar.
  void SetColor(engine::Color c);

  void Awake() override;
  void LateUpdate() override;

 private:
  engine::Vector3 fullScale_{1, 1, 1};
  engine::Vector3 restPosition_{0, 0, 0};
};
