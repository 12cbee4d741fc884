#pragma once

#include "engine/physics3d/physics_scene.h"
#include "engine/serial/field_codec.h"

namespace engine {

/// A physics-scene handle shows as its scene's (null once invalid); it is made
/// at run time, never in files.
template <>
struct FieldCodec<PhysicsScene> {
  static void Read(const Json& j, PhysicsScene& v, ReadContext& ctx) {
    SceneHandle scene;
    FieldCodec<SceneHandle>::Read(j, scene, ctx);
    v = PhysicsScene(scene);
  }
  static Json Write(const PhysicsScene& v) { return FieldCodec<SceneHandle>::Write(v.scene()); }
};

}  // namespace engine
