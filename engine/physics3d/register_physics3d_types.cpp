/*
 * Describes the 3D physics components to the type registry, field by field, under the names used
 * in content. Constraint flags pass through their own codec, whose reading and writing share one
 * name table, and the capsule axis has a list of enum names. The fields are bound as plain member
 * pointers, so loading a value does not run the setters.
 */
#include "engine/physics3d/register_physics3d_types.h"

#include "engine/physics3d/box_collider.h"
#include "engine/physics3d/capsule_collider.h"
#include "engine/physics3d/rigidbody.h"
#include "engine/physics3d/sphere_collider.h"
#include "engine/serial/type_registry.h"

namespace engine {
namespace {

// The order matters: Write walks the first six entries and takes them to be the single axes. The
// combined names and None after them serve reading.
constexpr std::pair<RigidbodyConstraints, const char*> kConstraintNames[] = {
    {RigidbodyConstraints::FreezePositionX, "FreezePositionX"},
    {RigidbodyConstraints::FreezePositionY, "FreezePositionY"},
    {RigidbodyConstraints::FreezePositionZ, "FreezePositionZ"},
    {RigidbodyConstraints::FreezeRotationX, "FreezeRotationX"},
    {RigidbodyConstraints::FreezeRotationY, "FreezeRotationY"},
    {RigidbodyConstraints::FreezeRotationZ, "FreezeRotationZ"},
    {RigidbodyConstraints::FreezePosition, "FreezePosition"},
    {RigidbodyConstraints::FreezeRotation, "FreezeRotation"},
    {RigidbodyConstraints::FreezeAll, "FreezeAll"},
    {RigidbodyConstraints::None, "None"}};

}  // namespace

/// In files: a list of axis names ("FreezePositionZ", "FreezeRotation", ...),
/// or one name; written back as the list of single axes.
template <>
struct FieldCodec<RigidbodyConstraints> {
  static void Read(const Json& j, RigidbodyConstraints& v, ReadContext&) {
    // A lone name is wrapped into a list of one; an empty list gives None.
    const Json list = j.is_array() ? j : Json::array({j});
    RigidbodyConstraints out = RigidbodyConstraints::None;
    for (const Json& item : list) {
      bool known = false;
      for (const auto& [value, name] : kConstraintNames)
        if (item.is_string() && item.get<std::string>() == name) {
          // Names accumulate: "FreezePosition" (2 + 4 + 8 = 14) with "FreezeRotationX" (16) gives
          // 30, which Write turns into four single-axis names.
          out = out | value;
          known = true;
        }
      if (!known) {
        std::string choices;
        for (const auto& [value, name] : kConstraintNames) choices += std::string(choices.empty() ? "" : ", ") + name;
        throw ContentError("expected names among " + choices + ", got " + item.dump());
      }
    }
    // Assigned only after the whole list has been recognised, so a throw leaves v as it was.
    v = out;
  }
  static Json Write(RigidbodyConstraints v) {
    Json out = Json::array();
    // FreezeAll comes out as six names and None as an empty list, which Read turns back into None.
    for (size_t i = 0; i < 6; ++i)
      if (Has(v, kConstraintNames[i].first)) out.push_back(kConstraintNames[i].second);
    return out;
  }
};

template <>
struct EnumNames<CapsuleAxis> {
  static constexpr std::pair<CapsuleAxis, const char*> names[] = {
      {CapsuleAxis::X, "X"}, {CapsuleAxis::Y, "Y"}, {CapsuleAxis::Z, "Z"}};
};

void RegisterPhysics3DTypes() {
  TypeRegistry& r = TypeRegistry::Instance();
  // These fields are what EnsureBody starts from. Writing one into a body that already exists does
  // not reach Bullet by itself.
  r.Add<Rigidbody>("Rigidbody")
      .Field("mass", &Rigidbody::mass_)
      .Field("drag", &Rigidbody::drag_)
      .Field("angularDrag", &Rigidbody::angularDrag_)
      .Field("useGravity", &Rigidbody::useGravity_)
      .Field("isKinematic", &Rigidbody::isKinematic_)
      .Field("constraints", &Rigidbody::constraints_)
      .Field("velocity", &Rigidbody::velocity_)
      .Field("angularVelocity", &Rigidbody::angularVelocity_);

  r.Add<Collider, Behaviour>("Collider")
      .Field("center", &Collider::center_)
      .Field("isTrigger", &Collider::isTrigger_)
      .Field("friction", &Collider::friction_)
      .Field("bounciness", &Collider::bounciness_);
  r.Add<BoxCollider, Collider>("BoxCollider").Field("size", &BoxCollider::size_);
  r.Add<SphereCollider, Collider>("SphereCollider").Field("radius", &SphereCollider::radius_);
  r.Add<CapsuleCollider, Collider>("CapsuleCollider")
      .Field("radius", &CapsuleCollider::radius_)
      .Field("height", &CapsuleCollider::height_)
      .Field("direction", &CapsuleCollider::direction_);
}

}  // namespace engine
