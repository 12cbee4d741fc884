#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

#include <cstdint>
#include <vector>

namespace engine {

class CanvasLayout;
class ContentSizeFitter;
class GameObject;
class Graphic;
class LayoutElement;
class LayoutGroup;
class RectTransform;
class Scene;

/// The root of a screen-space UI: its elements are laid out in canvas units and
/// drawn over the world, scaled so that the reference resolution fills the
/// screen (between width and height as `matchWidthOrHeight` says: 0 width, 1 height).
/// Canvases draw by `sortingOrder`, higher on top.
class Canvas : public Behaviour {
 public:
  Vector2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;
  int sortingOrder = 0;

  /// Screen pixels per canvas unit.
  float scaleFactor() const;
  /// The whole canvas in canvas units, origin bottom-left.
  Rect rect() const;
  /// The screen size in pixels the canvas fills.
  static Vector2 ScreenSize();

  /// An object of the canvas's tree with what layout, drawing and raycasts read of it.
  struct Element {
    GameObject* object = nullptr;
    RectTransform* rect = nullptr;   // null only for a canvas object without one
    int parent = -1;                 // index in elements(); -1 for the canvas itself
    std::vector<Graphic*> graphics;  // enabled or not, in component order
    // The object's first of each, enabled or not (a component added or removed regathers).
    LayoutGroup* group = nullptr;
    ContentSizeFitter* fitter = nullptr;
    LayoutElement* layoutElement = nullptr;

    /// The canvas itself, or an object active in the hierarchy.
    bool drawn() const;
  };
  /// The objects with a RectTransform under this canvas, active or not, itself
  /// first, parents before children in hierarchy order; an object without a
  /// RectTransform and a nested canvas end their branch. Kept until the
  /// hierarchy under the canvas changes. Its drawn() elements are the draw order
  /// (an inactive object's whole branch is inactive); nested canvases draw on their own.
  const std::vector<Element>& elements() const;
  /// The active, enabled canvases of the scenes, lowest sorting order first,
  /// then in scene order.
  static std::vector<Canvas*> InDrawOrder(const std::vector<Scene*>& scenes);

 private:
  void Gather(GameObject& object, int parent) const;

  friend class CanvasLayout;
  mutable std::vector<Element> elements_;
  mutable std::uint64_t gatheredAt_ = 0;  // the hierarchy version elements_ shows; 0 for none
  // What the last layout of this canvas read, bit for bit (CanvasLayout's); empty when it
  // read more than that (a layout group or a fitter), so that every layout runs in full.
  std::vector<std::uint32_t> laidOutFrom_;
};

}  // namespace engine
