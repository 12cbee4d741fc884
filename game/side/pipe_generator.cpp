/*
 * Counts physics steps and clones the pipe template when the count is reached.
 */
#include "game/side/pipe_generator.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/serial/instantiate.h"

void pipeGenerator::FixedUpdate() {
  // The timer begins at 100, so the first step makes it 101 and passes; after the reset to 0, the
  // next pass takes 100 steps.
  if (++timer < kInterval) return;
  timer = 0;
  // -2, -1, 0 or 1 units from the template's height.
  const int k = engine::Random::Range(-2, 2);
  if (!pipes) return;
  const engine::Transform& base = pipes->transform();
  const engine::Vector3 at = base.position();
  engine::GameObject* clone =
      engine::Instantiate(pipes.get(), engine::Vector3(at.x, at.y + static_cast<float>(k), 0), base.rotation());
  engine::Destroy(clone, kLifetime);
}
