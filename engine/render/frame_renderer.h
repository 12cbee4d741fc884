#pragma once

#include <vector>

namespace engine {

class Camera;
class Painter;
class Renderer;
class Scene;

/// The drawing code every back end shares: clears to the camera's background
/// and draws every active, enabled renderer of the scenes by sorting layer,
/// then order, then scene order.
class FrameRenderer {
 public:
  /// Draws one frame through `camera` (the default view when nullptr).
  void Draw(Painter& painter, const std::vector<Scene*>& scenes, const Camera* camera);

 private:
  std::vector<Renderer*> queue_;
};

}  // namespace engine
