/*
 * Adds one turned force vector to each touching body and then damps it, once per body however many
 * of its colliders touch.
 */
#include "engine/physics2d/area_effector2d.h"

#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AreaEffector2D::Act(const std::vector<Touch>& touching, float) {
  // forceAngle_ 30 on an object turned by 60 pushes straight up.
  const float a = (forceAngle_ + transform().angleZ()) * mathf::kDeg2Rad;
  const b2Vec2 force(forceMagnitude_ * std::cos(a), forceMagnitude_ * std::sin(a));
  std::vector<b2Body*> done;
  for (const Touch& t : touching) {
    if (std::find(done.begin(), done.end(), t.body) != done.end()) continue;
    done.push_back(t.body);
    t.body->ApplyForceToCenter(force, true);
    Damp(*t.body, 1);
  }
}

}  // namespace engine
