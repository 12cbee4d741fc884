#include "game/level/points_popup.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"

#include <algorithm>

void PointsPopup::Start() { engine::Destroy(&gameObject(), lifetime); }

void PointsPopup::Update() {
  const float dt = engine::Time::deltaTime();
  age += dt;
  transform().SetPosition(transform().position() + engine::Vector3(0, riseSpeed * dt, 0));
  // Fully visible for the first half, then fading out.
  const float alpha = std::clamp(2 * (1 - age / lifetime), 0.0f, 1.0f);
  for (auto* text : gameObject().GetComponentsInChildren<engine::TextMesh>()) text->color.a = alpha;
  for (auto* sprite : gameObject().GetComponentsInChildren<engine::SpriteRenderer>()) sprite->color.a = alpha;
}
