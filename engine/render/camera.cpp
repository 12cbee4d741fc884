/*
 * Converts points between world space, the 1920 x 1080 design screen and the 0..1 viewport, and
 * finds the main camera. The world and screen pair does the real work from the camera's position,
 * z rotation and pixels per unit; viewport points reach the world through screen space. Nothing is
 * cached, so a result holds only until the camera moves, turns or changes size.
 */
#include "engine/render/camera.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"

#include <cmath>

namespace engine {

Camera* Camera::main() {
  Runtime* runtime = Runtime::Current();
  if (!runtime) return nullptr;
  for (Scene* scene : runtime->loadedScenes())
    for (Camera* cam : scene->ComponentsOf<Camera>())
      if (cam->isActiveAndEnabled() && cam->CompareTag("MainCamera")) return cam;
  return nullptr;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Transform& t = transform();
  const Vector3 d = world - t.position();
  // The negated angle undoes the camera's rotation: with the camera at 90 degrees, an offset of
  // (0, 1) becomes (1, 0).
  const float a = -t.angleZ() * mathf::kDeg2Rad;
  const float x = d.x * std::cos(a) - d.y * std::sin(a);
  const float y = d.x * std::sin(a) + d.y * std::cos(a);
  const float ppu = pixelsPerUnit();
  return {kScreenWidth / 2 + x * ppu, kScreenHeight / 2 + y * ppu, d.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const Transform& t = transform();
  const float ppu = pixelsPerUnit();
  // Steps of WorldToScreenPoint in reverse. At orthographicSize 5 a unit is 108 pixels, so x 1068
  // gives (1068 - 960) / 108 = 1.
  const float x = (screen.x - kScreenWidth / 2) / ppu;
  const float y = (screen.y - kScreenHeight / 2) / ppu;
  const float a = t.angleZ() * mathf::kDeg2Rad;
  const Vector3 p = t.position();
  return {p.x + x * std::cos(a) - y * std::sin(a), p.y + x * std::sin(a) + y * std::cos(a), p.z + screen.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  return {screen.x / kScreenWidth, screen.y / kScreenHeight, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  return {viewport.x * kScreenWidth, viewport.y * kScreenHeight, viewport.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  return ScreenToWorldPoint(ViewportToScreenPoint(viewport));
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const { return ScreenToViewportPoint(WorldToScreenPoint(world)); }

}  // namespace engine
