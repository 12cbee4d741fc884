#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/render/renderer.h"

#include <vector>

/// A shard: before its first frame it pushes and spins itself away; some
/// seconds after it first touches something it fades out over every renderer
/// it carries, and it is gone once one of them is clear. A shard that never
/// touches anything never fades.
class Piece : public engine::Behaviour {
 public:
  float torqueMultiplier = 50;
  engine::Vector2 shardSpeedMultiplier{150, 500};
  float fadingSpeed = 1;  ///< alpha lost per second while fading
  float startFadingAfterSeconds = 5;

  engine::Ref<engine::Rigidbody2D> rigid;
  engine::Vector2 force{0, 0};
  std::vector<engine::Ref<engine::Renderer>> renderers;
  bool isActive = false;
  bool makeTransparent = false;
  bool killMe = false;
  float currentTime = 0;

  void Start() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void Update() override;

 private:
  void TimeUpdate();
  void MakeTransparent();
};
