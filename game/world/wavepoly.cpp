/*
 * Gives each sprite shown its own polygon collider, built once and reused, and switches between
 * them as the picture changes. LateUpdate looks the shown sprite up in spritesList, whose index is
 * also the key into spriteColliders. A known sprite switches at once, while a new one goes through
 * the coroutine first.
 */
#include "game/world/wavepoly.h"

#include "engine/core/game_object.h"

#include <algorithm>

void wavepoly::Awake() {
  spriteRenderer = GetComponent<engine::SpriteRenderer>();
  spritesList.clear();
  spriteColliders.clear();
  SetFrame(ShownFrame());
}

std::int32_t wavepoly::ShownFrame() const {
  const engine::SpriteHandle shown = spriteRenderer ? spriteRenderer->sprite : nullptr;
  const auto it = std::find(spritesList.begin(), spritesList.end(), shown);
  return it == spritesList.end() ? -1 : static_cast<std::int32_t>(it - spritesList.begin());
}

void wavepoly::SetFrame(std::int32_t v) {
  if (v == _frame) return;
  if (v < 0) {
    // Holds LateUpdate off until the coroutine ends; otherwise it would find the new sprite,
    // listed straight away, and switch before the frame is over.
    _processing = true;
    StartCoroutine(AddSpriteCollider(spriteRenderer ? spriteRenderer->sprite : nullptr));
    return;
  }
  Switch(_frame, false);
  _frame = v;
  Switch(_frame, true);
}

engine::Routine wavepoly::AddSpriteCollider(engine::SpriteHandle sprite) {
  spritesList.push_back(sprite);
  const auto frame =
      static_cast<std::int32_t>(std::find(spritesList.begin(), spritesList.end(), sprite) - spritesList.begin());
  auto& collider = gameObject().AddComponent<engine::PolygonCollider2D>();
  collider.SetTrigger(iStrigger);
  collider.GenerateFromSprite();
  spriteColliders[frame] = &collider;
  collider.SetUsedByEffector(iSeffector);
  // During the wait _frame still names the old sprite, so its collider is not switched off before
  // the new one takes over.
  co_await engine::EndOfFrame();
  SetFrame(frame);
  _processing = false;
}

void wavepoly::LateUpdate() {
  if (!_processing) SetFrame(ShownFrame());
}

void wavepoly::Switch(std::int32_t frame, bool on) {
  const auto it = spriteColliders.find(frame);
  if (it != spriteColliders.end() && it->second) it->second->SetEnabled(on);
}

void wavepoly::OnEnable() { Switch(_frame, true); }
void wavepoly::OnDisable() { Switch(_frame, false); }
