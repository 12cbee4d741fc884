/*
 * Keeps a collider's Box2D fixtures in step with its data, its place in the hierarchy and its
 * enabled state. Build picks the body, asks the subclass for shapes in that body's frame and
 * creates a fixture for each; Release undoes this, and Rebuild runs both while the collider is
 * live. With a Rigidbody2D the fixtures sit on the host's body, otherwise on a static body that
 * BeforeStep moves after its transform. Setting the offset or layer rebuilds, while trigger,
 * friction and bounciness change existing fixtures in place.
 */
#include "engine/physics2d/collider2d.h"

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics2d/physics_world2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/serial/type_registry.h"

#include <algorithm>
#include <cmath>

namespace engine {

b2Vec2 ShapeFrame::Point(Vector2 local) const {
  // Scale, then turn, then move: another order would skew or shift the shape.
  const float x = local.x * scale.x, y = local.y * scale.y;
  const float c = std::cos(angle), s = std::sin(angle);
  return {c * x - s * y + translation.x, s * x + c * y + translation.y};
}

float ShapeFrame::Length(float local) const { return local * std::max(std::fabs(scale.x), std::fabs(scale.y)); }

Collider2D::~Collider2D() { Release(); }

void Collider2D::OnEnable() {
  Build();
  live_ = true;
}

void Collider2D::OnDisable() {
  live_ = false;
  Release();
}

void Collider2D::OnDestroy() {
  live_ = false;
  Release();
}

void Collider2D::Rebuild() {
  // Before OnEnable a setter only stores its value; OnEnable then builds with it.
  if (!live_) return;
  Release();
  Build();
}

// Starts at the collider's own object and skips a dying rigidbody, so that a rebuild during its
// removal does not attach to it again.
Rigidbody2D* Collider2D::FindHost() const {
  for (Transform* t = &transform(); t; t = t->parent())
    if (auto* rb = t->gameObject().GetComponent<Rigidbody2D>(); rb && !rb->dying_) return rb;
  return nullptr;
}

void Collider2D::Build() {
  if (!gameObject().scene().isLive()) return;
  Transform& t = transform();
  const Vector3 scale = t.lossyScale();
  ShapeFrame frame;
  frame.scale = {scale.x, scale.y};
  builtScale_ = frame.scale;
  Rigidbody2D* host = FindHost();
  b2Body* body = host ? host->EnsureBody() : nullptr;
  // A host that has no body to give counts as no host; the collider then gets its own static body.
  if (host && !body) host = nullptr;
  if (host && &host->gameObject() != &gameObject()) {
    // A child collider: its pose relative to the body's transform.
    const Transform& ht = host->transform();
    const Vector3 hp = ht.position(), p = t.position();
    const float ha = ht.angleZ() * mathf::kDeg2Rad;
    // Turns the world offset back by the host's angle. With the host at (2, 0) turned 90 degrees
    // and the collider at (2, 3), dx 0 and dy 3 give translation (3, 0).
    const float dx = p.x - hp.x, dy = p.y - hp.y, c = std::cos(ha), s = std::sin(ha);
    frame.translation = {c * dx + s * dy, -s * dx + c * dy};
    frame.angle = t.angleZ() * mathf::kDeg2Rad - ha;
  }
  const PhysicsSettings& settings = Physics2D::settings();
  const int layer = settings.LayerIndex(layer_);
  if (layer < 0) {
    ReportError("unknown layer \"" + layer_ + "\"");
    return;
  }
  std::vector<ShapeDef> shapes;
  std::string error;
  // Runs before the static body is created, so a refused shape leaves no empty body behind.
  if (!BuildShapes(frame, shapes, error)) {
    ReportError(error);
    return;
  }
  if (!host) {
    ownWorld_ = &PhysicsWorld2D::Of(gameObject());
    const Vector3 p = t.position();
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = {p.x, p.y};
    def.angle = t.angleZ() * mathf::kDeg2Rad;
    def.enabled = gameObject().activeInHierarchy();
    ownBody_ = body = ownWorld_->world().CreateBody(&def);
    ownVersion_ = t.version();
    ownWorld_->AddStaticHost(*this);
  }
  b2FixtureDef fd;
  fd.density = 1;
  fd.friction = friction_;
  fd.restitution = bounciness_;
  fd.isSensor = isTrigger_;
  fd.filter.categoryBits = static_cast<uint16>(1u << layer);
  fd.filter.maskBits = settings.CollisionMask(layer);
  // Leads from a fixture back to its collider.
  fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
  for (const ShapeDef& shape : shapes) {
    fd.shape = std::visit([](const auto& s) -> const b2Shape* { return &s; }, shape);
    // Box2D copies the shape, so the local list may go away afterwards.
    fixtures_.push_back(body->CreateFixture(&fd));
  }
  if (host) {
    host_ = host;
    host->Attach(*this);
  }
}

void Collider2D::Release() {
  if (host_) {
    // Without a body there are no fixtures left to destroy, and only the list is cleared.
    if (b2Body* body = host_->body())
      for (b2Fixture* f : fixtures_) body->DestroyFixture(f);
    fixtures_.clear();
    Rigidbody2D* host = host_;
    host_ = nullptr;
    host->Detach(*this);
  }
  fixtures_.clear();
  DestroyOwnBody();
}

void Collider2D::HostLost() {
  fixtures_.clear();
  host_ = nullptr;
}

void Collider2D::DestroyOwnBody() {
  if (!ownBody_) return;
  ownWorld_->RemoveStaticHost(*this);
  ownWorld_->world().DestroyBody(ownBody_);
  ownBody_ = nullptr;
  ownWorld_ = nullptr;
}

void Collider2D::BeforeStep() {
  Transform& t = transform();
  const std::uint64_t v = t.version();
  if (v == ownVersion_) return;
  ownVersion_ = v;
  const Vector3 scale = t.lossyScale();
  // The scale is baked into the shapes, so a change needs new ones; a move or turn only shifts the
  // body.
  if (scale.x != builtScale_.x || scale.y != builtScale_.y) {
    Rebuild();
    return;
  }
  const Vector3 p = t.position();
  ownBody_->SetTransform({p.x, p.y}, t.angleZ() * mathf::kDeg2Rad);
}

void Collider2D::Migrate() { Rebuild(); }

void Collider2D::ReportError(const std::string& error) {
  if (error == lastError_) return;
  lastError_ = error;
  const TypeInfo* type = TypeRegistry::Instance().Of(*this);
  Debug::LogError((type ? type->name : std::string("Collider2D")) + " on \"" + gameObject().name + "\": " + error +
                  "; the collider is skipped");
}

void Collider2D::SetTrigger(bool trigger) {
  isTrigger_ = trigger;
  for (b2Fixture* f : fixtures_) f->SetSensor(trigger);
}

void Collider2D::SetUsedByEffector(bool used) { usedByEffector_ = used; }

void Collider2D::SetOffset(Vector2 offset) {
  offset_ = offset;
  Rebuild();
}

void Collider2D::SetFriction(float friction) {
  friction_ = friction;
  for (b2Fixture* f : fixtures_) f->SetFriction(friction);
}

void Collider2D::SetBounciness(float bounciness) {
  bounciness_ = bounciness;
  for (b2Fixture* f : fixtures_) f->SetRestitution(bounciness);
}

void Collider2D::SetLayer(const std::string& layer) {
  layer_ = layer;
  Rebuild();
}

bool Collider2D::OverlapPoint(Vector2 point) const {
  for (b2Fixture* f : fixtures_)
    if (f->TestPoint({point.x, point.y})) return true;
  return false;
}

float Collider2D::ShapeArea() const {
  float area = 0;
  for (b2Fixture* f : fixtures_) {
    // At density 1 the mass equals the area; shapes that overlap, such as a capsule's, each count
    // in full.
    b2MassData md;
    f->GetShape()->ComputeMass(&md, 1.0f);
    area += md.mass;
  }
  return area;
}

}  // namespace engine
