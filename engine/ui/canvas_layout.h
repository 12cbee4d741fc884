#pragma once

#include "engine/ui/rect.h"

#include <cstdint>
#include <vector>

namespace engine {

class Canvas;
class ContentSizeFitter;
class Graphic;
class LayoutElement;
class LayoutGroup;
class RectTransform;

/// Lays out one canvas: every active element's rectangle from its anchors, then
/// per axis (width first, so that wrapped text knows its width) the preferred
/// sizes bottom-up and the fitters' and layout groups' sizes top-down. Writes
/// each element's Transform to its pivot in screen pixels.
class CanvasLayout {
 public:
  /// Lays out `canvas` and the elements under it (not those under a nested canvas).
  void Run(Canvas& canvas);

 private:
  struct Node {
    RectTransform* rt = nullptr;
    Rect* rect = nullptr;
    int parent = -1;
    int firstChild = -1, lastChild = -1, nextSibling = -1;  // children in hierarchy order
    LayoutGroup* group = nullptr;
    ContentSizeFitter* fitter = nullptr;
    LayoutElement* element = nullptr;
    const std::vector<Graphic*>* graphics = nullptr;  // enabled or not
    bool driven[2] = {false, false};
    float preferred[2] = {-1, -1};
    float flexible[2] = {0, 0};
  };

  /// Whether the layout of `canvas` would read what its last one read (and so lay out the
  /// same rectangles); notes what it reads otherwise.
  bool ReadsAsBefore(Canvas& canvas, const Rect& canvasRect);
  /// The full layout: every drawn element's rectangle.
  void Lay(Canvas& canvas, const Rect& canvasRect);
  /// Keeps each drawn element's Transform at its pivot, in screen pixels.
  void PlaceTransforms(Canvas& canvas, float scale);
  /// Lists the drawn elements of `canvas` as nodes, parents first.
  void Collect(const Canvas& canvas);
  void Preferred(Node& node, int axis);
  void Place(Node& node, int axis);
  void Arrange(Node& node, int axis);
  /// The size a group gives or reads for a child on one axis.
  float ChildSize(const Node& child, int axis, bool controlled) const;
  bool Participates(const Node& node) const;

  // Kept between runs so that a frame's layout allocates nothing.
  std::vector<Node> nodes_;
  std::vector<int> nodeOf_;  // node index of each canvas element, -1 for undrawn ones
  std::vector<Node*> kids_;
  std::vector<float> sizes_, offsets_;
  std::vector<std::uint32_t> inputs_;
  Rect rootRect_;
};

}  // namespace engine
