#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/particle_system.h"

#include <cstdint>

/// A block of the structures that counts the contacts it takes and, when its
/// count runs out, leaves its debris template where it stood and goes.
class BreakableBlock : public engine::Behaviour {
 public:
  std::int32_t health = 1;
  engine::Ref<engine::GameObject> destructableRef;

  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 protected:
  /// Whether each counted contact writes "Crate Die".
  virtual bool LogsContacts() const { return false; }
  /// Counts one contact and breaks the block when its health is spent.
  void CountContact();
  /// The breaking step: the kind's own part, the debris, the block's removal.
  virtual void ExplodeThisObject();

  // A block hit twice in one step breaks once: its removal only takes effect
  // at the end of the frame, and a second breaking would double the debris.
  bool broken_ = false;
};

/// Clones `debris` as a new root object at `block`'s world position with the
/// template's own rotation; nothing when there is no template.
void LeaveDebris(const engine::GameObject* debris, const engine::GameObject& block);

/// An ice block that breaks once its health is spent, logging every contact.
class icebreakscript : public BreakableBlock {
 protected:
  bool LogsContacts() const override { return true; }
};

/// A plank.
class plankbreakscript : public BreakableBlock {};

/// A crate.
class newcratescript2 : public BreakableBlock {};

/// A crate that plays its particle effect as it breaks.
class NewCrateScript : public BreakableBlock {
 public:
  engine::Ref<engine::ParticleSystem> _particleSystem;

 protected:
  void ExplodeThisObject() override;
};

/// A crate broken by weapons entering its trigger area, not by plain contacts.
class Cratescript : public BreakableBlock {
 public:
  void OnCollisionEnter2D(const engine::Collision2D&) override {}
  void OnTriggerEnter2D(engine::Collider2D& other) override;
};

/// A crate that only sounds at every contact and never breaks.
class cratehits : public engine::Behaviour {
 public:
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};
