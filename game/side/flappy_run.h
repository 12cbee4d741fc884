#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

/// The run of the flappy scene, beside the bird's own controller: it shows how
/// far the bird has flown, and the first contact ends the run. The world then
/// stops scrolling, the bird's controls stop, the bird falls, and the restart
/// panel shows; "r", a jump or the panel's button reloads the scene.
class FlappyRun : public engine::Behaviour {
 public:
  /// Units the scenery scrolls per frame, as the pipes do.
  static constexpr float kScrollPerFrame = 0.05f;
  /// Seconds after the crash before a jump counts as a restart.
  static constexpr float kRestartPause = 0.6f;

  engine::Ref<engine::GameObject> restartPanel;
  engine::Ref<engine::Text> distanceLabel;
  float distance = 0;
  bool crashed = false;
  float crashedFor = 0;

  void Start() override;
  void Update() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  /// Reloads the scene in the background.
  void Restart();

 private:
  void Show();
};
