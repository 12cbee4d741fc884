/*
 * Picks a virtual camera each frame and writes its pose to this object's transform, mixed with an
 * older pose during a blend. The pose written is kept in last_, so a change in mid-blend starts
 * from the view on screen.
 */
#include "engine/camrig/camera_brain.h"

#include "engine/core/transform.h"

#include <algorithm>

namespace engine {

VirtualCamera* CameraBrain::Choose(const std::vector<VirtualCamera*>& candidates) {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : candidates)
    if (!best || c->priority > best->priority ||
        (c->priority == best->priority && c->enableOrder() > best->enableOrder()))
      best = c;
  return best;
}

void CameraBrain::Drive(const std::vector<VirtualCamera*>& candidates, float dt) {
  VirtualCamera* chosen = Choose(candidates);
  if (!chosen) {
    // last_ and hadLive_ survive, so the next camera blends from here instead of cutting.
    liveCamera = nullptr;
    return;
  }
  if (chosen != liveCamera.get()) {
    // A first camera is cut to; a change blends from wherever this camera was last put.
    blending_ = hadLive_ && blendTime > 0;
    blendFrom_ = last_;
    blendElapsed = 0;
    liveCamera = chosen;
  }
  CameraPose pose = chosen->Pose();
  if (blending_) {
    blendElapsed += dt;
    const float t = std::min(1.0f, blendElapsed / blendTime);
    // Eases in and out: a quarter of the way through, t = 0.25 gives a weight of 0.156.
    pose = BlendPoses(blendFrom_, pose, t * t * (3 - 2 * t));
    if (t >= 1) blending_ = false;
  }
  Transform& own = transform();
  own.SetPosition({pose.centre.x, pose.centre.y, own.position().z});
  own.SetAngleZ(pose.roll);
  last_ = pose;
  hadLive_ = true;
}

}  // namespace engine
