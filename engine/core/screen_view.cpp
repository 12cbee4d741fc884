/*
 * Maps points linearly between world units and pixels for the default view, and holds the pointer
 * to the view that replaces it.
 */
#include "engine/core/screen_view.h"

namespace engine {
namespace {
constexpr float kPixelsPerUnit = 1080.0f / 10.0f;
const ScreenView* installed = nullptr;
}  // namespace

Vector2 DefaultScreenView::WorldToScreen(Vector2 world) const {
  // World (1, -2) gives 960 + 108 = 1068 and 540 - 216 = 324.
  return {960.0f + world.x * kPixelsPerUnit, 540.0f + world.y * kPixelsPerUnit};
}

Vector2 DefaultScreenView::ScreenToWorld(Vector2 screen) const {
  return {(screen.x - 960.0f) / kPixelsPerUnit, (screen.y - 540.0f) / kPixelsPerUnit};
}

const ScreenView& ScreenView::Current() {
  static const DefaultScreenView fallback;
  return installed ? *installed : fallback;
}

void ScreenView::Install(const ScreenView* view) { installed = view; }

}  // namespace engine
