#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"

#include <cstdint>

/// An ice block that breaks at its first contact; its health chooses which of
/// its five breaking stages run, each showing its sprite and leaving its debris.
class iceblock : public engine::Behaviour {
 public:
  std::int32_t health = 1;
  engine::Ref<engine::GameObject> destructableRef1;
  engine::Ref<engine::GameObject> destructableRef2;
  engine::Ref<engine::GameObject> destructableRef3;
  engine::Ref<engine::GameObject> destructableRef4;
  engine::Ref<engine::GameObject> destructableRef5;
  engine::SpriteHandle _deadSprite1;
  engine::SpriteHandle _deadSprite2;
  engine::SpriteHandle _deadSprite3;
  engine::SpriteHandle _deadSprite4;
  engine::SpriteHandle _deadSprite5;

  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  void ExplodeThisObject1();
  void ExplodeThisObject2();
  void ExplodeThisObject3();
  void ExplodeThisObject4();
  void ExplodeThisObject5();
  /// One breaking stage.
  void Stage(const engine::SpriteHandle& sprite, const engine::Ref<engine::GameObject>& debris);
  // Set once a contact has broken the block: a second contact in the same step
  // would leave its debris twice before the removal takes effect.
  bool broken_ = false;
};
