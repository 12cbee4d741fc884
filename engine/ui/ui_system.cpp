#include "engine/ui/ui_system.h"

#include "engine/core/game_object.h"
#include "engine/core/hooks.h"
#include "engine/core/pointer_capture.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_paint.h"

namespace engine {
namespace {

template <class T, class F>
void ForEach(const std::vector<Scene*>& scenes, F&& visit) {
  for (Scene* scene : scenes) {
    if (!scene) continue;
    if (scene->ComponentsOf<T>().empty()) continue;
    // Copied: a visit may add components.
    const std::vector<T*> components = scene->ComponentsOf<T>();
    for (T* t : components)
      if (t->isActiveAndEnabled()) visit(*t);
  }
}

/// A ring around the focused control, outside its rectangle so its caption
/// stays clear; elements drawn later (a panel on top) cover it. White between
/// two dark edges, so it shows on light and dark art alike and is not taken
/// for the screens' gold marks.
void PaintFocusRing(UiPaint& paint, const Rect& r) {
  constexpr float kGap = 3;
  constexpr float kEdge = 3;
  constexpr float kWidth = 8;
  const Color white{1, 1, 1, 1};
  const Color dark{0.17f, 0.11f, 0.09f, 1};
  const auto ring = [&](float out, float width, const Color& c) {
    const Vector2 lo = r.min - Vector2{out, out};
    const Vector2 size = r.size + Vector2{2 * out, 2 * out};
    paint.FillRect({lo, {size.x, width}}, c);
    paint.FillRect({{lo.x, lo.y + size.y - width}, {size.x, width}}, c);
    paint.FillRect({{lo.x, lo.y + width}, {width, size.y - 2 * width}}, c);
    paint.FillRect({{lo.x + size.x - width, lo.y + width}, {width, size.y - 2 * width}}, c);
  };
  ring(kGap + 2 * kEdge + kWidth, 2 * kEdge + kWidth, dark);
  ring(kGap + kEdge + kWidth, kWidth, white);
}

}  // namespace

UiSystem::UiSystem() {
  OverlayPass::Add(this);
  PointerCapture::Install([this](Vector2 screen) {
    if (Runtime* runtime = Runtime::Current()) LayoutForPointer(*runtime);
    return events_.IsPointerOverUi(screen);
  });
}

UiSystem::~UiSystem() {
  OverlayPass::Remove(this);
  PointerCapture::Install({});
}

void UiSystem::Layout(const std::vector<Scene*>& scenes) {
  ForEach<InputField>(scenes, [](InputField& f) { f.Refresh(); });
  for (Canvas* canvas : Canvas::InDrawOrder(scenes)) layout_.Run(*canvas);
}

void UiSystem::ApplyTints(const std::vector<Scene*>& scenes) {
  ForEach<Selectable>(scenes, [](Selectable& s) { s.ApplyTint(); });
}

void UiSystem::LayoutForPointer(Runtime& runtime) {
  if (laidOutFrame_ == runtime.time().frameCount) return;
  laidOutFrame_ = runtime.time().frameCount;
  Layout(runtime.loadedScenes());
}

void UiSystem::PointerEvents(Runtime& runtime) {
  LayoutForPointer(runtime);
  events_.Process(runtime);
  ApplyTints(runtime.loadedScenes());
}

void UiSystem::LateFrame(Runtime& runtime) {
  // Fields show what was typed this frame; layout itself waits for the pointer
  // pass of the next frame or for drawing, which lay out first.
  ForEach<InputField>(runtime.loadedScenes(), [](InputField& f) { f.Refresh(); });
  ApplyTints(runtime.loadedScenes());
}

void UiSystem::DrawOverlay(Painter& painter, const std::vector<Scene*>& scenes) {
  Layout(scenes);
  UiPaint paint(painter);
  for (Canvas* canvas : Canvas::InDrawOrder(scenes))
    for (const Canvas::Element& element : canvas->elements()) {
      if (!element.drawn()) continue;
      for (Graphic* g : element.graphics)
        if (g->isActiveAndEnabled()) detail::Guard(*g, "Paint", [&] { g->Paint(paint); });
      // Selection and caret lie under the field's text, which its children draw.
      if (auto* field = element.object->GetComponent<InputField>(); field && field->isActiveAndEnabled())
        field->PaintCaret(paint);
      if (Selectable* s = events_.selected();
          s && events_.showsFocus() && &s->gameObject() == element.object && s->isActiveAndEnabled() && element.rect)
        PaintFocusRing(paint, element.rect->screenRect());
    }
}

}  // namespace engine
