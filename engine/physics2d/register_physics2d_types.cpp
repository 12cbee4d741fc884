/*
 * Tells the type registry about the 2D physics components: the name of each type, its base, and
 * the data member behind each field name. The enum name tables come first, then one function adds
 * the types, with the shared bases Collider2D, Joint2D and Effector2D ahead of the types that
 * build on them.
 */
#include "engine/physics2d/register_physics2d_types.h"

#include "engine/physics2d/area_effector2d.h"
#include "engine/physics2d/box_collider2d.h"
#include "engine/physics2d/buoyancy_effector2d.h"
#include "engine/physics2d/capsule_collider2d.h"
#include "engine/physics2d/circle_collider2d.h"
#include "engine/physics2d/edge_collider2d.h"
#include "engine/physics2d/hinge_joint2d.h"
#include "engine/physics2d/polygon_collider2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/physics2d/spring_joint2d.h"
#include "engine/serial/type_registry.h"

namespace engine {

// A specialization has to be declared before the first use that would instantiate the general
// template, so the enum tables stand above the registration function. A new enum value needs a row
// here to have a name.
template <>
struct EnumNames<RigidbodyType2D> {
  static constexpr std::pair<RigidbodyType2D, const char*> names[] = {{RigidbodyType2D::Dynamic, "Dynamic"},
                                                                      {RigidbodyType2D::Kinematic, "Kinematic"},
                                                                      {RigidbodyType2D::Static, "Static"}};
};

template <>
struct EnumNames<CapsuleDirection2D> {
  static constexpr std::pair<CapsuleDirection2D, const char*> names[] = {
      {CapsuleDirection2D::Vertical, "Vertical"}, {CapsuleDirection2D::Horizontal, "Horizontal"}};
};

// Fields are bound by pointer to member, so a value set through one bypasses setters such as
// SetMass. For Rigidbody2D that works before the body exists, because EnsureBody reads these
// members when it creates it.
void RegisterPhysics2DTypes() {
  TypeRegistry& r = TypeRegistry::Instance();
  // velocity and angularVelocity are refreshed after each step in which the body is awake and
  // enabled, so these fields follow the simulation. angularVelocity is in degrees per second.
  r.Add<Rigidbody2D>("Rigidbody2D")
      .OnePerObject()
      .Field("bodyType", &Rigidbody2D::bodyType_)
      .Field("mass", &Rigidbody2D::mass_)
      .Field("gravityScale", &Rigidbody2D::gravityScale_)
      .Field("linearDrag", &Rigidbody2D::linearDrag_)
      .Field("angularDrag", &Rigidbody2D::angularDrag_)
      .Field("freezeRotation", &Rigidbody2D::freezeRotation_)
      .Field("velocity", &Rigidbody2D::velocity_)
      .Field("angularVelocity", &Rigidbody2D::angularVelocity_);

  // Fields common to the colliders are listed once here. The collider types below name Collider2D
  // as their base and add just their own fields.
  r.Add<Collider2D, Behaviour>("Collider2D")
      .Field("offset", &Collider2D::offset_)
      .Field("isTrigger", &Collider2D::isTrigger_)
      .Field("usedByEffector", &Collider2D::usedByEffector_)
      .Field("friction", &Collider2D::friction_)
      .Field("bounciness", &Collider2D::bounciness_)
      .Field("layer", &Collider2D::layer_);
  r.Add<BoxCollider2D, Collider2D>("BoxCollider2D").Field("size", &BoxCollider2D::size_);
  r.Add<CircleCollider2D, Collider2D>("CircleCollider2D").Field("radius", &CircleCollider2D::radius_);
  r.Add<CapsuleCollider2D, Collider2D>("CapsuleCollider2D")
      .Field("size", &CapsuleCollider2D::size_)
      .Field("direction", &CapsuleCollider2D::direction_);
  // An empty points list means tracing the sprite, even with fromSprite false. The traced paths
  // and convex pieces are not fields, since a build derives them again.
  r.Add<PolygonCollider2D, Collider2D>("PolygonCollider2D")
      .Field("points", &PolygonCollider2D::points_)
      .Field("fromSprite", &PolygonCollider2D::fromSprite_);
  r.Add<EdgeCollider2D, Collider2D>("EdgeCollider2D").Field("points", &EdgeCollider2D::points_);

  r.Add<Joint2D, Behaviour>("Joint2D").Field("connectedBody", &Joint2D::connectedBody_);
  r.Add<SpringJoint2D, Joint2D>("SpringJoint2D")
      .Field("anchor", &SpringJoint2D::anchor_)
      .Field("connectedAnchor", &SpringJoint2D::connectedAnchor_)
      .Field("distance", &SpringJoint2D::distance_)
      .Field("autoConfigureDistance", &SpringJoint2D::autoConfigureDistance_)
      .Field("frequency", &SpringJoint2D::frequency_)
      .Field("dampingRatio", &SpringJoint2D::dampingRatio_);
  // The limits and the motor have their switches in fields apart from their values, so the angles
  // and the speed can stay set while useLimits or useMotor is false.
  r.Add<HingeJoint2D, Joint2D>("HingeJoint2D")
      .Field("anchor", &HingeJoint2D::anchor_)
      .Field("connectedAnchor", &HingeJoint2D::connectedAnchor_)
      .Field("autoConfigureConnectedAnchor", &HingeJoint2D::autoConfigureConnectedAnchor_)
      .Field("useLimits", &HingeJoint2D::useLimits_)
      .Field("lowerAngle", &HingeJoint2D::lowerAngle_)
      .Field("upperAngle", &HingeJoint2D::upperAngle_)
      .Field("useMotor", &HingeJoint2D::useMotor_)
      .Field("motorSpeed", &HingeJoint2D::motorSpeed_)
      .Field("maxMotorTorque", &HingeJoint2D::maxMotorTorque_);

  // linearDrag and angularDrag here are the effector's own members, separate from the Rigidbody2D
  // fields of the same names.
  r.Add<Effector2D, Behaviour>("Effector2D")
      .Field("linearDrag", &Effector2D::linearDrag_)
      .Field("angularDrag", &Effector2D::angularDrag_);
  r.Add<BuoyancyEffector2D, Effector2D>("BuoyancyEffector2D")
      .Field("surfaceLevel", &BuoyancyEffector2D::surfaceLevel_)
      .Field("density", &BuoyancyEffector2D::density_);
  r.Add<AreaEffector2D, Effector2D>("AreaEffector2D")
      .Field("forceAngle", &AreaEffector2D::forceAngle_)
      .Field("forceMagnitude", &AreaEffector2D::forceMagnitude_);
}

}  // namespace engine
