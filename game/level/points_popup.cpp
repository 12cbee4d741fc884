/*
 * Moves a popup upwards while its texts and sprites fade, and has the engine remove it when its
 * lifetime ends. Start schedules the removal and gathers what Update fades on each frame.
 */
#include "game/level/points_popup.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"

#include <algorithm>

void PointsPopup::Start() {
  engine::Destroy(&gameObject(), lifetime);
  for (auto* text : gameObject().GetComponentsInChildren<engine::TextMesh>(true)) texts_.emplace_back(text);
  for (auto* sprite : gameObject().GetComponentsInChildren<engine::SpriteRenderer>(true)) sprites_.emplace_back(sprite);
}

void PointsPopup::Update() {
  const float dt = engine::Time::deltaTime();
  age += dt;
  transform().SetPosition(transform().position() + engine::Vector3(0, riseSpeed * dt, 0));
  // Fully visible for the first half, then fading out.
  const float alpha = std::clamp(2 * (1 - age / lifetime), 0.0f, 1.0f);
  // With a lifetime of 1.2, alpha is 1 up to age 0.6, 0.5 at 0.9 and 0 at 1.2. Each reference is
  // tested first because a child may be gone before the popup is.
  for (const auto& text : texts_)
    if (text && text->gameObject().activeInHierarchy()) text->color.a = alpha;
  for (const auto& sprite : sprites_)
    if (sprite && sprite->gameObject().activeInHierarchy()) sprite->color.a = alpha;
}
