#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <vector>

/// Plays "Splash" whenever a bird of any kind starts touching the water (a contact with
/// a solid surface or an entry into a trigger one); other bodies fall in
/// quietly. An animated surface swaps its colliders while a bird floats in
/// it: a contact that begins while the bird still touches the water, or
/// touched it a physics step ago, continues that touch and stays quiet.
class watersplash : public engine::Behaviour {
 public:
  /// Physics steps without a touch after which a bird has left the water.
  static constexpr int kStepsToLeave = 2;

  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void FixedUpdate() override;

  /// Birds touching the water now (or a moment ago).
  size_t birdsInWater() const { return inWater_.size(); }

 private:
  struct InWater {
    engine::Ref<engine::GameObject> bird;
    int missedSteps = 0;
  };
  void Touched(engine::GameObject* other);
  bool Touches(const engine::GameObject& bird) const;

  std::vector<InWater> inWater_;
};
