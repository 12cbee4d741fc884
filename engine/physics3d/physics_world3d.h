#pragma once

#include "engine/core/math.h"
#include "engine/core/scene.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btPersistentManifold;
class btSequentialImpulseConstraintSolver;

namespace engine {

class Collider;
class PhysicsWorld3D;
class Rigidbody;

/// What a Bullet object of ours points back to (its user pointer): the world,
/// and the body or the collider that owns it.
struct BodyTag {
  PhysicsWorld3D* world = nullptr;
  Rigidbody* body = nullptr;
  Collider* collider = nullptr;
};

/// The Bullet world of one scene (Scene::Data<PhysicsWorld3D>()). It steps the
/// world, writes poses back, and hands the contacts and trigger overlaps that
/// began or ended during the step to both sides afterwards, never from inside Bullet.
class PhysicsWorld3D final : public SceneData {
 public:
  explicit PhysicsWorld3D(Scene& scene);
  ~PhysicsWorld3D() override;

  Scene& scene() const { return scene_; }
  btDiscreteDynamicsWorld& world() { return *world_; }

  /// One step of `dt` seconds: bodies follow moved transforms, the Bullet
  /// step, pose write-back, then contact and trigger handlers.
  void Step(float dt);
  void ApplyGravity();
  /// Number of steps taken so far.
  long steps() const { return steps_; }

  // Membership, kept by the components themselves.
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);
  void AddOwnObject(Collider& collider);
  void RemoveOwnObject(Collider& collider);
  /// Wakes every body touching `object`, which is about to leave: what rests
  /// on it must fall.
  void WakeTouching(const btCollisionObject* object);

  /// The world of the scene `object` lives in, made on first use.
  static PhysicsWorld3D& Of(const GameObject& object);

 private:
  using Pair = std::pair<const Collider*, const Collider*>;
  struct PairHash {
    size_t operator()(const Pair& p) const noexcept {
      return std::hash<const void*>()(p.first) * 31u ^ std::hash<const void*>()(p.second);
    }
  };
  struct ContactEvent {
    Collider* a;
    Collider* b;
    bool begin;
    bool trigger;
    Vector3 relativeVelocity;  // of b relative to a
    int pointCount;
    std::pair<Vector3, float> points[4];  // Bullet keeps at most four per manifold
    Vector3 normal;                       // from b towards a
  };

  static void ManifoldStarted(btPersistentManifold* const& manifold);
  static void ManifoldEnded(btPersistentManifold* const& manifold);
  static PhysicsWorld3D* WorldOf(const btPersistentManifold& manifold);
  /// One collider's shape on that side (not a body of several shapes).
  static bool Simple(const btCollisionObject* object);
  void Started(btPersistentManifold* manifold);
  void Ended(btPersistentManifold* manifold);

  void BeforeStep(float dt);
  void WriteBack();
  /// Turns the manifolds that gained points during the step into begin events.
  void ResolveStarted();
  void Dispatch();
  void Deliver(const ContactEvent& e, bool sideA);

  Scene& scene_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> ownObjects_;
  std::vector<btPersistentManifold*> started_;
  // Only manifolds of bodies with several shapes; a manifold between single
  // shapes is its pair.
  std::unordered_map<const btPersistentManifold*, Pair> manifoldPairs_;
  std::unordered_map<Pair, int, PairHash> touching_;
  std::vector<ContactEvent> events_;
  bool stepping_ = false;
  long steps_ = 0;
};

}  // namespace engine
