#pragma once

#include "engine/render/renderer.h"

#include <vector>

namespace engine {

/// A polyline through `positions` (world space, or the object's local space
/// when `useWorldSpace` is false), its width going from `startWidth` to
/// `endWidth` along the line; drawn as one triangle strip.
class LineRenderer : public Renderer {
 public:
  std::vector<Vector3> positions;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  bool useWorldSpace = true;

  int positionCount() const { return static_cast<int>(positions.size()); }
  /// Resizes the point list; new points start at the origin.
  void SetPositionCount(int count);
  /// Sets point `index`; an index outside the list is a warning and changes nothing.
  void SetPosition(int index, Vector3 position);
  Vector3 GetPosition(int index) const;
  /// Replaces the points with the first `positionCount()` of `points` (all when the count is smaller).
  void SetPositions(const std::vector<Vector3>& points);

  void Draw(DrawContext& context) override;
};

}  // namespace engine
