#pragma once

#include "engine/core/math.h"
#include "engine/core/scene.h"

#include <box2d/box2d.h>

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Collider2D;
class Effector2D;
class Joint2D;
class Rigidbody2D;

/// The Box2D world of one scene (Scene::Data<PhysicsWorld2D>()). It steps the
/// world, writes poses back, and hands the contacts that began or ended during
/// the step to both sides afterwards, never from inside Box2D.
class PhysicsWorld2D final : public SceneData, private b2ContactListener, private b2DestructionListener {
 public:
  explicit PhysicsWorld2D(Scene& scene);
  ~PhysicsWorld2D() override;

  Scene& scene() const { return scene_; }
  b2World& world() { return *world_; }
  /// A static body at the origin that joints without a connected body hang on.
  b2Body* groundBody() const { return ground_; }

  /// One fixed step: teleports of moved transforms, pending moves, joints and
  /// effectors, the Box2D step, pose write-back, then contact handlers.
  void Step(float dt);
  /// Applies the process-wide settings (gravity) to this world.
  void ApplySettings();

  // Membership, kept by the components themselves.
  void Add(Rigidbody2D& body);
  void Remove(Rigidbody2D& body);
  void AddStaticHost(Collider2D& collider);
  void RemoveStaticHost(Collider2D& collider);
  void Add(Joint2D& joint);
  void Remove(Joint2D& joint);
  void Add(Effector2D& effector);
  void Remove(Effector2D& effector);

  /// Moves every member whose object now lives in another scene into that
  /// scene's world (objects kept through scene loads).
  void MigrateStrangers();

  /// The world of the scene `object` lives in, made on first use.
  static PhysicsWorld2D& Of(const GameObject& object);

 private:
  struct ContactEvent {
    Collider2D* a;
    Collider2D* b;
    bool begin;
    bool trigger;
    Vector2 relativeVelocity;  // of b relative to a
    int pointCount;
    Vector2 points[2];
    Vector2 normal;  // from a towards b
  };
  struct PairHash {
    size_t operator()(const std::pair<const Collider2D*, const Collider2D*>& p) const noexcept {
      return std::hash<const void*>()(p.first) * 31u ^ std::hash<const void*>()(p.second);
    }
  };

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void SayGoodbye(b2Joint* joint) override;
  void SayGoodbye(b2Fixture*) override {}

  void BeforeStep(float dt);
  void WriteBack();
  void Dispatch();
  void Deliver(const ContactEvent& e, bool sideA);

  Scene& scene_;
  std::unique_ptr<b2World> world_;
  b2Body* ground_ = nullptr;
  std::vector<Rigidbody2D*> bodies_;
  std::vector<Collider2D*> staticHosts_;
  std::vector<Joint2D*> joints_;
  std::vector<Effector2D*> effectors_;
  std::unordered_map<std::pair<const Collider2D*, const Collider2D*>, int, PairHash> touching_;
  std::vector<ContactEvent> events_;
};

}  // namespace engine
