/*
 * Wraps by adding the width back rather than resetting to the start, so any overshoot is kept and
 * the scroll stays even.
 */
#include "game/side/parallax_layer.h"

#include "engine/core/transform.h"

void ParallaxLayer::Start() { startX = transform().localPosition().x; }

void ParallaxLayer::Update() {
  engine::Vector3 p = transform().localPosition();
  p.x -= speed;
  // A width of 0 or less turns wrapping off.
  if (width > 0 && p.x <= startX - width) p.x += width;
  transform().SetLocalPosition(p);
}
