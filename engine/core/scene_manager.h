#pragma once

#include "engine/core/runtime.h"

#include <memory>
#include <string>

namespace engine {

/// What components know of a scene.
struct SceneInfo {
  std::string name;
  int buildIndex = -1;
};

/// Scene loads of the running runtime, as components ask for them. Loads take
/// effect at the end of the frame; the latest request of a frame wins.
class SceneManager {
 public:
  static void LoadScene(int buildIndex);
  static void LoadScene(const std::string& name);
  /// Loads over the following frames; the returned operation reports progress.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  static SceneInfo GetActiveScene();
  static int sceneCountInBuildSettings();
};

}  // namespace engine
