/*
 * Converts vectors, quaternions and poses between the engine and Bullet.
 */
#pragma once

// Conversions between the engine's vectors and Bullet's, for this module's sources.

#include "engine/core/math.h"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

namespace engine::bullet {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Bullet takes w last and the engine's constructor takes it first, so identity (1, 0, 0, 0)
// becomes (0, 0, 0, 1). Mixing the orders yields a wrong rotation without any error.
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform Pose(Vector3 position, const Quaternion& rotation) {
  return btTransform(ToBt(rotation), ToBt(position));
}

}  // namespace engine::bullet
