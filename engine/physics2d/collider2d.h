#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <box2d/box2d.h>

#include <string>
#include <variant>
#include <vector>

namespace engine {

class PhysicsWorld2D;
class Rigidbody2D;

/// Maps a collider's local points (offset and scale applied) into the frame of
/// the body it is attached to.
struct ShapeFrame {
  Vector2 scale{1, 1};
  float angle = 0;  // radians
  Vector2 translation{0, 0};

  b2Vec2 Point(Vector2 local) const;
  /// A length along the collider, scaled by the larger scale factor.
  float Length(float local) const;
};

using ShapeDef = std::variant<b2PolygonShape, b2CircleShape, b2EdgeShape>;

/// Base of the 2D colliders. A collider touches and is touched only while it is
/// enabled on an active object: its Box2D fixtures exist exactly then. It sits on
/// the body of the nearest Rigidbody2D up its hierarchy, or on a static body of
/// its own that follows its transform.
class Collider2D : public Behaviour {
 public:
  ~Collider2D() override;

  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  bool usedByEffector() const { return usedByEffector_; }
  void SetUsedByEffector(bool used);
  Vector2 offset() const { return offset_; }
  void SetOffset(Vector2 offset);
  float friction() const { return friction_; }
  void SetFriction(float friction);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness);
  /// The collision layer by name (see PhysicsSettings::layers): colliders of two
  /// layers that the settings keep apart pass through each other.
  const std::string& layer() const { return layer_; }
  void SetLayer(const std::string& layer);

  /// The body this collider moves with, or nullptr when it is static on its own.
  Rigidbody2D* attachedRigidbody() const { return host_; }
  /// True when the world point lies inside one of this collider's shapes.
  bool OverlapPoint(Vector2 point) const;
  /// Area of the shapes as built (0 when the collider has no fixtures).
  float ShapeArea() const;
  /// Box2D fixtures currently built for this collider.
  const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }

  /// Rebuilds the fixtures after a change of shape data.
  void Rebuild();

  // Authored fields.
  Vector2 offset_{0, 0};
  bool isTrigger_ = false;
  bool usedByEffector_ = false;
  float friction_ = 0.4f;
  float bounciness_ = 0;
  std::string layer_ = "Default";

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  /// Adds this collider's shapes in the body frame; false with `error` set when
  /// the data cannot make a shape Box2D accepts.
  virtual bool BuildShapes(const ShapeFrame& frame, std::vector<ShapeDef>& out, std::string& error) = 0;
  /// One error line naming the collider and its object; repeated text is written once.
  void ReportError(const std::string& error);

 private:
  friend class PhysicsWorld2D;
  friend class Rigidbody2D;

  Rigidbody2D* FindHost() const;
  void Build();
  void Release();
  /// The body lost its fixtures (the host rigidbody went away).
  void HostLost();
  void DestroyOwnBody();
  /// Static-host collider: follow a transform moved by code.
  void BeforeStep();
  void Migrate();

  Rigidbody2D* host_ = nullptr;
  b2Body* ownBody_ = nullptr;
  PhysicsWorld2D* ownWorld_ = nullptr;
  std::vector<b2Fixture*> fixtures_;
  std::uint64_t ownVersion_ = 0;
  Vector2 builtScale_{1, 1};
  bool live_ = false;  // between OnEnable and OnDisable
  std::string lastError_;
};

}  // namespace engine
