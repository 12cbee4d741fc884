#pragma once

#include "engine/core/component.h"

/// Holds a swinging prop (a hammer on its hinge) still until the pointer
/// presses it or something strikes it; then its body swings freely.
class HammerLatch : public engine::Behaviour {
 public:
  void OnMouseDown() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  void Release();
};
