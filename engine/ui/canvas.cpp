#include "engine/ui/canvas.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/screen_view.h"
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
  return std::exp2(mathf::Lerp(w, h, mathf::Clamp01(matchWidthOrHeight)));
}

Rect Canvas::rect() const { return {{0, 0}, ScreenSize() / scaleFactor()}; }

namespace {
void Collect(GameObject& object, std::vector<GameObject*>& out) {
  out.push_back(&object);
  for (Transform* child : object.transform().children()) {
    GameObject& go = child->gameObject();
    if (go.activeInHierarchy() && go.GetComponent<RectTransform>() && !go.GetComponent<Canvas>()) Collect(go, out);
  }
}
}  // namespace

std::vector<GameObject*> Canvas::DrawOrder() const {
  std::vector<GameObject*> out;
  Collect(gameObject(), out);
  return out;
}

std::vector<Canvas*> Canvas::InDrawOrder(const std::vector<Scene*>& scenes) {
  std::vector<Canvas*> out;
  for (Scene* scene : scenes) {
    if (!scene) continue;
    for (Canvas* canvas : scene->ComponentsOf<Canvas>())
      if (canvas->isActiveAndEnabled()) out.push_back(canvas);
  }
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

}  // namespace engine
