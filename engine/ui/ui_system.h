#pragma once

#include "engine/core/system.h"
#include "engine/render/overlay_pass.h"
#include "engine/ui/canvas_layout.h"
#include "engine/ui/event_system.h"

#include <cstdint>
#include <vector>

namespace engine {

class Scene;

/// The UI layer's part of the frame: pointer events to UI elements in step 3
/// (laid out first, once a frame), and the canvases laid out again and drawn
/// over the world. While it runs, colliders under a UI raycast target get no
/// pointer events.
class UiSystem final : public System, public OverlayPass {
 public:
  UiSystem();
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  EventSystem& events() { return events_; }
  /// Shows input fields' texts and lays out every canvas of the scenes now.
  void Layout(const std::vector<Scene*>& scenes);

  void PointerEvents(Runtime& runtime) override;
  void LateFrame(Runtime& runtime) override;
  void DrawOverlay(Painter& painter, const std::vector<Scene*>& scenes) override;

 private:
  void ApplyTints(const std::vector<Scene*>& scenes);
  /// Lays out once per frame for the pointer passes (colliders ask first).
  void LayoutForPointer(Runtime& runtime);

  std::uint64_t laidOutFrame_ = 0;

  EventSystem events_;
  CanvasLayout layout_;
};

}  // namespace engine
