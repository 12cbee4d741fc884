#include "game/level/hud.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"

#include <algorithm>

void SetLabelText(TextLabel* label, const std::string& text) {
  if (label) label->text = text;
}

void FillBar::SetFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

void FillBar::SetColor(engine::Color c) { color = c; }

void FillBar::Awake() {
  fullScale_ = transform().localScale();
  restPosition_ = transform().localPosition();
  fillAmount = std::clamp(fillAmount, 0.0f, 1.0f);
}

void FillBar::LateUpdate() {
  engine::Vector3 scale = fullScale_;
  scale.x *= fillAmount;
  auto* renderer = GetComponent<engine::SpriteRenderer>();
  // Keep the left edge where it was authored, whatever the sprite's pivot.
  engine::Vector3 position = restPosition_;
  if (renderer && renderer->sprite)
    position.x -= renderer->sprite->pivot().x * renderer->sprite->worldSize().x * fullScale_.x * (1 - fillAmount);
  if (transform().localScale() != scale) transform().SetLocalScale(scale);
  if (transform().localPosition() != position) transform().SetLocalPosition(position);
  if (renderer) renderer->color = color;
}
