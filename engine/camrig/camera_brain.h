#pragma once

#include "engine/camrig/camera_pose.h"
#include "engine/camrig/virtual_camera.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <vector>

namespace engine {

/// Sits on a camera and moves it as the live virtual camera says: the active,
/// enabled virtual camera of highest priority. When another one takes over,
/// the camera blends from where it was to the new one over `blendTime`.
/// Without any live virtual camera the camera stays where it is.
class CameraBrain : public Behaviour {
 public:
  /// Seconds of a blend from one live virtual camera to the next; 0 cuts.
  float blendTime = 1;
  /// The virtual camera followed now.
  Ref<VirtualCamera> liveCamera;
  /// Seconds into the current blend; at or past `blendTime` there is none.
  float blendElapsed = 0;

  /// The live virtual camera among `candidates` (all of them live): highest
  /// priority, ties to the one enabled last; nullptr when there is none.
  static VirtualCamera* Choose(const std::vector<VirtualCamera*>& candidates);
  /// One frame of `dt` seconds: takes up the chosen camera, blending when it
  /// changed, and places this object (its z kept) and roll.
  void Drive(const std::vector<VirtualCamera*>& candidates, float dt);
  bool IsBlending() const { return blending_; }

 private:
  bool blending_ = false;
  bool hadLive_ = false;
  CameraPose blendFrom_;
  CameraPose last_;
};

}  // namespace engine
