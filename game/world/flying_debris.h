#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics2d/rigidbody2d.h"

#include <cstdint>
#include <initializer_list>

/// The draw ranges and cues of one kind of debris fragment.
struct DebrisKind {
  int spin;                  ///< S: torques drawn from -S to S - 1
  float spread;              ///< H: horizontal push within authored x +/- H
  float reach;               ///< L: vertical push between authored y and authored x + L
  float minDelay, maxDelay;  ///< D: seconds before DestroySelf
  std::initializer_list<const char*> cues;
};

/// A fragment of a broken block: before its first frame it draws a push and a
/// spin around its authored `forceDirection`, plays its cues, and after a random
/// delay scores and removes itself.
class FlyingDebris : public engine::Behaviour {
 public:
  engine::Vector2 forceDirection{0, 0};
  engine::Ref<engine::Rigidbody2D> rb2d;

  void Start() override;

 protected:
  virtual const DebrisKind& kind() const = 0;
  /// What the kind does once its delay has passed.
  virtual void DestroySelf() = 0;
};

/// An ice fragment: +5.
class iceflysapart : public FlyingDebris {
 protected:
  const DebrisKind& kind() const override;
  void DestroySelf() override;
};

/// A plank fragment: +5 and a score popup.
class planksflyapart : public FlyingDebris {
 public:
  engine::Ref<engine::GameObject> FloatingPoints;

 protected:
  const DebrisKind& kind() const override;
  void DestroySelf() override;
};

/// A crate fragment: +25.
class DestructableRigidBody : public FlyingDebris {
 protected:
  const DebrisKind& kind() const override;
  void DestroySelf() override;
};

/// A crate fragment that scores +25 and stays until a contact breaks it.
class DestrucRigidBody2 : public FlyingDebris {
 public:
  std::int32_t health = 1;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 protected:
  const DebrisKind& kind() const override;
  void DestroySelf() override;

 private:
  void ExitThisObject();
};

/// A TNT fragment: explodes loudly and scores nothing.
class DestructableRigigidTNT : public FlyingDebris {
 protected:
  const DebrisKind& kind() const override;
  void DestroySelf() override;
};

/// A fragment that only flies under physics.
class planksfly : public engine::Behaviour {};
