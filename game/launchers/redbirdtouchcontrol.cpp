/*
 * Shifts the object sideways while the pointer is held beyond the tested range.
 */
#include "game/launchers/redbirdtouchcontrol.h"

#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

void redbirdtouchcontrol::FixedUpdate() {
  if (!engine::Input::GetMouseButton(0)) return;
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const float x = camera->ScreenToViewportPoint(engine::Input::mousePosition()).x;
  float step = 0;
  if (x > 1) step = moveSpeed;
  else if (x < -1) step = -moveSpeed;
  // The step is added unscaled by time, so speed depends on the physics rate.
  if (step != 0) transform().SetPosition(transform().position() + transform().right() * step);
}
