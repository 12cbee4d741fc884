#pragma once

namespace engine {

class GameObject;
class Runtime;
class Scene;

/// A module's part in the frame: the runtime calls each installed system at its
/// step of the frame order, in installation order.
class System {
 public:
  virtual ~System() = default;

  /// Step 1: read input for this frame.
  virtual void BeginFrame(Runtime&) {}
  /// Step 2, once per fixed step, after every FixedUpdate: step the world,
  /// write poses back, deliver contacts.
  virtual void FixedStep(Runtime&, float /*step*/) {}
  /// Step 3: pointer events on colliders and UI.
  virtual void PointerEvents(Runtime&) {}
  /// Step 6, after every LateUpdate: animators, camera rig.
  virtual void LateFrame(Runtime&) {}
  /// Step 7.
  virtual void Render(Runtime&) {}
  /// After step 9, once destroys and scene loads are done: commits, reports.
  virtual void EndFrame(Runtime&) {}
  /// A scene has been loaded and its objects have had Awake and OnEnable.
  virtual void SceneLoaded(Runtime&, Scene&) {}
  /// A scene is about to be unloaded; its objects still exist.
  virtual void SceneUnloading(Runtime&, Scene&) {}
  /// `root` and its hierarchy have moved from `from` into another loaded scene.
  virtual void ObjectMoved(Runtime&, GameObject& /*root*/, Scene& /*from*/) {}
};

}  // namespace engine
