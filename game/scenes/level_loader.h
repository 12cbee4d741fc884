#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class Animator;
}

/// A transition to the next build index: the animator plays "Start", and the
/// load follows `transitionTime` seconds later. A right click starts it.
class levelloader : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> transition;
  float transitionTime = 1;

  void Update() override;
  /// Starts the transition to the active scene's build index + 1; the progress
  /// and the score stay as they are.
  void LoadNextLevel();
  engine::Routine LoadLevel(int levelIndex);
};
