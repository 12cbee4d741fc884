#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"

#include <string>
#include <vector>

class Controller;

/// Shows one pad of InputManager live: a sprite per button tinted by its
/// state, a dot per stick moved by the stick, the other analog values as text.
class ControllerView : public engine::Behaviour {
 public:
  enum class Family { Xbox, PS4 };

  Family family = Family::Xbox;
  /// Which pad of the family (0-based).
  int padIndex = 0;
  /// Entry b shows button b.
  std::vector<engine::Ref<engine::SpriteRenderer>> buttons;
  engine::Ref<engine::Transform> leftStick;
  engine::Ref<engine::Transform> rightStick;
  /// How far a dot moves, in world units, for a stick pushed all the way.
  float stickRange = 0.35f;
  /// Shows the direction pad and the triggers.
  engine::Ref<engine::TextMesh> values;
  engine::Color readyColor{0.35f, 0.38f, 0.45f, 1};
  engine::Color pressedColor{1, 1, 1, 1};
  engine::Color holdingColor{1, 0.78f, 0.1f, 1};
  engine::Color releasedColor{0.2f, 0.85f, 1, 1};

  void Start() override;
  void LateUpdate() override;

  static void Register();

 private:
  const Controller* Pad() const;

  engine::Vector3 leftRest_{0, 0, 0};
  engine::Vector3 rightRest_{0, 0, 0};
};
