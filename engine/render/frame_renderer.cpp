/*
 * Collects the enabled renderers of active objects into one queue, sorts it and draws it through a
 * single context. The queue is a member but is rebuilt on each call, so its raw pointers matter
 * only while Draw runs.
 */
#include "engine/render/frame_renderer.h"

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/draw_context.h"
#include "engine/render/renderer.h"

#include <algorithm>

namespace engine {

void FrameRenderer::Draw(Painter& painter, const std::vector<Scene*>& scenes, const Camera* camera) {
  painter.Clear(camera ? camera->backgroundColor : Camera{}.backgroundColor);
  queue_.clear();
  for (Scene* scene : scenes)
    for (const auto& object : scene->objects()) {
      if (!object->activeInHierarchy()) continue;
      for (const auto& component : object->components())
        if (auto* r = dynamic_cast<Renderer*>(component.get()); r && r->isActiveAndEnabled()) queue_.push_back(r);
    }
  // The sort must be stable: renderers equal in layer and order keep the scene order they were
  // gathered in. Layer rank wins over `sortingOrder`.
  std::stable_sort(queue_.begin(), queue_.end(), [](const Renderer* a, const Renderer* b) {
    const int ra = SortingRank(a->sortingLayer), rb = SortingRank(b->sortingLayer);
    return ra != rb ? ra < rb : a->sortingOrder < b->sortingOrder;
  });
  DrawContext context(painter, camera);
  for (Renderer* r : queue_) r->Draw(context);
}

}  // namespace engine
