#pragma once

#include <vector>

namespace engine {

class Painter;
class Scene;

/// Something drawn over the world in output pixels after every renderer (the UI
/// layer). Passes draw in the order they were added.
class OverlayPass {
 public:
  virtual ~OverlayPass() = default;
  /// Draws over the finished world image of `scenes`.
  virtual void DrawOverlay(Painter& painter, const std::vector<Scene*>& scenes) = 0;

  /// Adds a pass; the caller keeps ownership and removes it before it goes.
  static void Add(OverlayPass* pass);
  static void Remove(OverlayPass* pass);
  /// Runs every added pass.
  static void DrawAll(Painter& painter, const std::vector<Scene*>& scenes);
};

}  // namespace engine
