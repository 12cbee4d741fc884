#pragma once

#include "engine/core/runtime.h"

#include <memory>
#include <string>

namespace engine {

/// What components know of a scene.
struct SceneInfo {
  std::string name;
  int buildIndex = -1;
  /// The scene itself, for as long as it stays loaded.
  SceneHandle handle;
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
  /// An empty scene beside the active one (Runtime::CreateScene); it unloads
  /// with the active scene. Its 3D world, like every scene's, is its own.
  static SceneHandle CreateScene(const std::string& name);
  /// Moves a root object with its hierarchy (and its bodies) into a loaded
  /// scene; false, with one error line, when the scene is gone or the object
  /// has a parent.
  static bool MoveGameObjectToScene(GameObject* object, const SceneHandle& scene);
  static int sceneCountInBuildSettings();
};

}  // namespace engine
