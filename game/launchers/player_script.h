#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics2d/rigidbody2d.h"

#include <cstdint>
#include <vector>

/// Predicts a launch by formula: a projectile on the 2D world that follows the
/// pointer while the button is held, with a row of dots along the parabola it
/// will fly, and flies against the pull when released. Space puts it back at
/// `initPos` and holds it there.
class playerScript : public engine::Behaviour {
 public:
  /// Where Space puts the projectile.
  engine::Vector3 initPos{0, 0, 0};
  /// Launch velocity per world unit of pull.
  float forceFactor = 0;
  /// The template of one dot.
  engine::Ref<engine::GameObject> trajectoryDot;
  /// Number of dots.
  std::int32_t number = 0;

  /// Where the projectile will be `elapsedTime` seconds after a release now:
  /// p0 + v t + g t^2 / 2 with the 2D world's gravity (gravity scale and drag
  /// not counted).
  engine::Vector2 calculatePosition(float elapsedTime) const;

  void Start() override;
  void Update() override;

  static void Register();

 private:
  void DestroyDots();

  engine::Vector3 startPos{0, 0, 0};
  engine::Vector3 endPos{0, 0, 0};
  engine::Ref<engine::Rigidbody2D> rigidbody;
  engine::Vector3 forceAtPlayer{0, 0, 0};
  std::vector<engine::Ref<engine::GameObject>> trajectoryDots;
};
