/*
 * Draws a separate torque and push for each body found under this object, then sets a timed
 * removal of the whole.
 */
#include "game/world/shattered_crates.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

void ShatteredCrates::Start() {
  childrenRbs.clear();
  for (engine::Rigidbody2D* rb : gameObject().GetComponentsInChildren<engine::Rigidbody2D>())
    childrenRbs.emplace_back(rb);
  for (const engine::Ref<engine::Rigidbody2D>& rb : childrenRbs) {
    // Each draw overwrites the one before, so afterwards these members hold the values of the
    // final body.
    randomTorque = engine::Random::Range(-100.0f, 100.0f);
    randomDirX = engine::Random::Range(-200.0f, 200.0f);
    randomDirY = engine::Random::Range(-200.0f, 200.0f);
    rb->AddTorque(randomTorque, engine::ForceMode2D::Force);
    rb->AddForce({randomDirX, randomDirY}, engine::ForceMode2D::Force);
  }
  engine::Destroy(&gameObject(), kLifetime);
}
