#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics2d/polygon_collider2d.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

#include <cstdint>
#include <map>
#include <vector>

/// A water surface whose physics shape follows its animated sprite: one
/// polygon collider per distinct sprite the animation shows, each traced from
/// its sprite the first time that sprite is shown, with only the collider of
/// the sprite shown now switched on. Every collider is a trigger when
/// `iStrigger` is set and feeds the object's effector when `iSeffector` is.
class wavepoly : public engine::Behaviour {
 public:
  bool iStrigger = false;
  bool iSeffector = false;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  /// The distinct sprites met so far; a sprite's place is its frame number.
  std::vector<engine::SpriteHandle> spritesList;
  std::map<std::int32_t, engine::Ref<engine::PolygonCollider2D>> spriteColliders;
  bool _processing = false;
  std::int32_t _frame = 0;

  std::int32_t Frame() const { return _frame; }
  /// Switches to frame `v`: a negative frame builds the collider of the sprite
  /// shown now (switched on at the end of the frame); a known one switches the
  /// current collider off and that frame's on.
  void SetFrame(std::int32_t v);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  /// After the frame's updates the collider follows the shown sprite.
  void LateUpdate() override;

 private:
  engine::Routine AddSpriteCollider(engine::SpriteHandle sprite);
  /// The frame number of the sprite shown now, -1 when it is new.
  std::int32_t ShownFrame() const;
  void Switch(std::int32_t frame, bool on);
};
