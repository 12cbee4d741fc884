/*
 * Runs the camera rig's frame and registers its component types. LateFrame gathers the active
 * components of all loaded scenes into shared lists, advances the virtual cameras and noises once
 * each, then lets each brain choose from the same cameras. A brain can therefore follow a camera
 * in another scene, and a second brain does not make the rig run twice as fast.
 */
#include "engine/camrig/camrig_system.h"

#include "engine/camrig/camera_brain.h"
#include "engine/camrig/camera_noise.h"
#include "engine/camrig/virtual_camera.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/serial/type_registry.h"

#include <vector>

namespace engine {
namespace {

/// Half the width and height of what `camera` shows (the default view without one).
Vector2 HalfExtents(const Camera* camera) {
  const float half = camera ? camera->orthographicSize : Camera{}.orthographicSize;
  // orthographicSize is half the height, so the width follows from the screen's aspect: a size of
  // 5 on a 16 by 9 screen gives about 8.9 by 5.
  return {half * Camera::kScreenWidth / Camera::kScreenHeight, half};
}

}  // namespace

void CamRigSystem::LateFrame(Runtime& runtime) {
  std::vector<VirtualCamera*> live;
  std::vector<CameraBrain*> brains;
  std::vector<CameraNoise*> noises;
  for (Scene* scene : runtime.loadedScenes()) {
    for (VirtualCamera* v : scene->ComponentsOf<VirtualCamera>())
      if (v->isActiveAndEnabled()) live.push_back(v);
    for (CameraBrain* b : scene->ComponentsOf<CameraBrain>())
      if (b->isActiveAndEnabled()) brains.push_back(b);
    for (CameraNoise* n : scene->ComponentsOf<CameraNoise>())
      if (n->isActiveAndEnabled()) noises.push_back(n);
  }
  // Without an active brain nothing advances, so the virtual cameras and noise pause and later
  // resume from where they stood.
  if (brains.empty()) return;
  // Virtual cameras frame the lens of the first brain's camera.
  const Vector2 half = HalfExtents(brains.front()->GetComponent<Camera>());
  const float dt = runtime.time().deltaTime;
  // Advancing comes before driving because Drive reads the chosen camera's pose; the other order
  // would show the state of the previous frame.
  for (VirtualCamera* v : live) v->Advance(dt, half);
  for (CameraNoise* n : noises) n->Advance(dt);
  for (CameraBrain* b : brains) b->Drive(live, dt);
}

void RegisterCamRigTypes() {
  TypeRegistry& r = TypeRegistry::Instance();
  // Each name is a string separate from the member pointer, so renaming a C++ member leaves its
  // registered name unchanged.
  r.Add<VirtualCamera, Behaviour>("VirtualCamera")
      .Field("priority", &VirtualCamera::priority)
      .Field("follow", &VirtualCamera::follow)
      .Field("lookAt", &VirtualCamera::lookAt)
      .Field("followOffset", &VirtualCamera::followOffset)
      .Field("damping", &VirtualCamera::damping)
      .Field("deadZone", &VirtualCamera::deadZone)
      .Field("confine", &VirtualCamera::confine)
      .Field("confinerMin", &VirtualCamera::confinerMin)
      .Field("confinerMax", &VirtualCamera::confinerMax)
      .Field("roll", &VirtualCamera::roll)
      .Working("viewCentre", &VirtualCamera::viewCentre)
      .Method("Snap", &VirtualCamera::Snap);
  r.Add<CameraNoise, Behaviour>("CameraNoise")
      .Field("profile", &CameraNoise::profile)
      .Field("amplitudeGain", &CameraNoise::amplitudeGain)
      .Field("frequencyGain", &CameraNoise::frequencyGain)
      .Field("seed", &CameraNoise::seed)
      .Working("noiseTime", &CameraNoise::noiseTime);
  r.Add<CameraBrain, Behaviour>("CameraBrain")
      .Field("blendTime", &CameraBrain::blendTime)
      .Working("liveCamera", &CameraBrain::liveCamera)
      .Working("blendElapsed", &CameraBrain::blendElapsed);
}

}  // namespace engine
