#pragma once

#include "engine/core/component.h"

/// Loads whatever build index its button names; the generic way a button of
/// any screen leads to another scene.
class SceneManaging : public engine::Behaviour {
 public:
  void Start() override;
  /// Loads build index `sceneIndex`.
  void ChangeScene(int sceneIndex);
  /// Ends the application.
  void QuitGame();
};
