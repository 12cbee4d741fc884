/*
 * Works out a canvas's scale, lists the objects of its UI tree and orders canvases for drawing.
 * elements() rebuilds its cached list through the recursive Gather when the hierarchy version
 * differs. The list is refilled in place, so pointers into it must not be kept across a hierarchy
 * change.
 */
#include "engine/ui/canvas.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/screen_view.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include <cmath>

namespace engine {

Vector2 Canvas::ScreenSize() { return ScreenView::Current().ScreenSize(); }

float Canvas::scaleFactor() const {
  const Vector2 screen = ScreenSize();
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  // A blend in log space, so that halving one side and doubling the other keeps the scale.
  const float w = std::log2(screen.x / referenceResolution.x), h = std::log2(screen.y / referenceResolution.y);
  // For a 3840x1080 screen and a 1920x1080 reference, w is 1 and h is 0; a match of 0.5 gives
  // 2^0.5, about 1.41.
  return std::exp2(mathf::Lerp(w, h, mathf::Clamp01(matchWidthOrHeight)));
}

Rect Canvas::rect() const { return {{0, 0}, ScreenSize() / scaleFactor()}; }

// Layout writes to its first node unconditionally, so the root counts as drawn even while
// inactive.
bool Canvas::Element::drawn() const { return parent < 0 || object->activeInHierarchy(); }

void Canvas::Gather(GameObject& object, int parent) const {
  // Taken before the push, this is the object's own slot, which its children store as their
  // parent.
  const int index = static_cast<int>(elements_.size());
  elements_.push_back({&object, object.GetComponent<RectTransform>(), parent, object.GetComponents<Graphic>(),
                       object.GetComponent<LayoutGroup>(), object.GetComponent<ContentSizeFitter>(),
                       object.GetComponent<LayoutElement>()});
  for (Transform* child : object.transform().children()) {
    GameObject& go = child->gameObject();
    if (go.GetComponent<RectTransform>() && !go.GetComponent<Canvas>()) Gather(go, index);
  }
}

const std::vector<Canvas::Element>& Canvas::elements() const {
  const std::uint64_t version = gameObject().hierarchyVersion();
  if (gatheredAt_ != version) {
    elements_.clear();
    Gather(gameObject(), -1);
    gatheredAt_ = version;
  }
  return elements_;
}

std::vector<Canvas*> Canvas::InDrawOrder(const std::vector<Scene*>& scenes) {
  std::vector<Canvas*> out;
  for (Scene* scene : scenes) {
    if (!scene) continue;
    for (Canvas* canvas : scene->ComponentsOf<Canvas>())
      if (canvas->isActiveAndEnabled()) out.push_back(canvas);
  }
  // A handful of canvases: sorted in place, equal orders keeping scene order (as a stable
  // sort leaves them), without the buffer std::stable_sort takes.
  for (size_t i = 1; i < out.size(); ++i) {
    Canvas* c = out[i];
    size_t j = i;
    // The strict comparison stops at equals: orders 2, 0, 2 become 0, 2, 2 with the two 2s still
    // in scene order.
    for (; j > 0 && out[j - 1]->sortingOrder > c->sortingOrder; --j) out[j] = out[j - 1];
    out[j] = c;
  }
  return out;
}

}  // namespace engine
