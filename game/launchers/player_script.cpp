/*
 * Turns a pointer drag into a launch and previews its path. A press records the start and fills
 * the dot slots, each held frame derives forceAtPlayer and places the dots through
 * calculatePosition, and the release turns the same forceAtPlayer and forceFactor into the
 * velocity. Changing that formula on one side only would part the dots from the flight.
 */
#include "game/launchers/player_script.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics2d/physics2d.h"
#include "engine/render/camera.h"
#include "engine/serial/instantiate.h"

#include <algorithm>

void playerScript::Start() {
  rigidbody = GetComponent<engine::Rigidbody2D>();
  // The clamp matters because a negative number cast to size_t would ask for a huge list.
  trajectoryDots.assign(static_cast<size_t>(std::max(0, number)), nullptr);
}

engine::Vector2 playerScript::calculatePosition(float elapsedTime) const {
  const float t = elapsedTime;
  const engine::Vector2 g = engine::Physics2D::gravity();
  // With forceAtPlayer (-2, -1), forceFactor 3 and gravity (0, -10), the point at t = 0.1 is
  // endPos + (0.6, 0.3 - 0.05).
  return engine::Vector2(endPos.x, endPos.y) - engine::Vector2(forceAtPlayer.x, forceAtPlayer.y) * forceFactor * t +
         t * (t * (g * 0.5f));
}

void playerScript::DestroyDots() {
  for (auto& dot : trajectoryDots) {
    engine::Destroy(dot.get());
    dot.reset();
  }
}

void playerScript::Update() {
  using engine::Input;
  if (Input::GetMouseButtonDown(0)) {
    startPos = transform().position();
    DestroyDots();  // a press without a release before it leaves no stray dots
    for (auto& dot : trajectoryDots)
      if (trajectoryDot) dot = engine::Instantiate(trajectoryDot.get(), &transform());
  }
  if (Input::GetMouseButton(0)) {
    if (const engine::Camera* camera = engine::Camera::main()) {
      endPos = camera->ScreenToWorldPoint(Input::mousePosition()) + engine::Vector3(0, 0, 10);
      transform().SetPosition(endPos);
      forceAtPlayer = endPos - startPos;
      for (size_t i = 0; i < trajectoryDots.size(); ++i) {
        if (!trajectoryDots[i]) continue;
        // Dots are 0.1 s apart, so dot 0 sits on the projectile itself.
        const engine::Vector2 p = calculatePosition(static_cast<float>(i) * 0.1f);
        trajectoryDots[i]->transform().SetPosition({p.x, p.y, 0});
      }
    }
  }
  if (Input::GetMouseButtonUp(0)) {
    if (rigidbody) {
      // Space sets the gravity scale to 0, so a launch has to restore it.
      rigidbody->SetGravityScale(1);
      rigidbody->SetVelocity(-engine::Vector2(forceAtPlayer.x, forceAtPlayer.y) * forceFactor);
    }
    DestroyDots();
  }
  if (Input::GetKey("space") && rigidbody) {
    rigidbody->SetGravityScale(0);
    rigidbody->SetVelocity({0, 0});
    transform().SetPosition(initPos);
  }
}
