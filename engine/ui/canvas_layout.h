#pragma once

#include "engine/ui/rect.h"

#include <vector>

namespace engine {

class Canvas;
class ContentSizeFitter;
class GameObject;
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
    std::vector<int> children;
    LayoutGroup* group = nullptr;
    ContentSizeFitter* fitter = nullptr;
    LayoutElement* element = nullptr;
    std::vector<Graphic*> graphics;
    bool driven[2] = {false, false};
    float preferred[2] = {-1, -1};
    float flexible[2] = {0, 0};
  };

  void Collect(GameObject& object, int parent);
  void Preferred(Node& node, int axis);
  void Place(Node& node, int axis);
  void Arrange(Node& node, int axis);
  /// The size a group gives or reads for a child on one axis.
  float ChildSize(const Node& child, int axis, bool controlled) const;
  bool Participates(const Node& node) const;

  std::vector<Node> nodes_;
  Rect rootRect_;
};

}  // namespace engine
