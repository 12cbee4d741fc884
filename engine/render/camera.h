#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

/// An orthographic camera looking along +z. Screen points are pixels of the
/// 1920 x 1080 design resolution, origin bottom-left; their z is the depth in
/// front of the camera. Viewport points run 0..1 across the screen.
class Camera : public Behaviour {
 public:
  /// Half the height of the view in world units.
  float orthographicSize = 5;
  Color backgroundColor{0.53f, 0.81f, 0.92f, 1};

  static constexpr float kScreenWidth = 1920;
  static constexpr float kScreenHeight = 1080;

  /// The first active, enabled camera tagged "MainCamera" in the loaded scenes; nullptr when none.
  static Camera* main();

  Vector3 WorldToScreenPoint(Vector3 world) const;
  /// `screen.z` is the depth in front of the camera: the result lies at camera z + depth.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  /// Screen pixels per world unit.
  float pixelsPerUnit() const { return kScreenHeight / (2 * orthographicSize); }
  float aspect() const { return kScreenWidth / kScreenHeight; }
};

}  // namespace engine
