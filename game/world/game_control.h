#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

/// Breaks a crate when any Crate raises its event: destroys `crate` and
/// leaves a broken crate and a coin at the controller's own position. It
/// subscribes before its first frame and takes its own handler away when
/// it is destroyed.
class GameControl : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> crate;
  engine::Ref<engine::GameObject> shatteredCrate;
  engine::Ref<engine::GameObject> coin;

  /// Whatever way the controller goes, its handler goes with it.
  ~GameControl() override;

  void Start() override;
  void OnDestroy() override;

 private:
  void DestroyCrate();
};
