#include "game/launchers/newball.h"

#include "engine/core/debug.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics2d/collision2d.h"
#include "engine/serial/instantiate.h"

void newball::OnCollisionEnter2D(const engine::Collision2D& collision) {
  engine::Debug::Log("A collision with Ball has taken place");
  if (!collision.gameObject || collision.gameObject->tag != "Ground") return;
  engine::Debug::Log("A collision of Ball touching the ground has occured");
  ReLoadBall();
}

void newball::ReLoadBall() {
  // Contacts that begin in the same step as the first ground contact must not clone again.
  if (reloaded_) return;
  reloaded_ = true;
  if (newballRef)
    if (engine::GameObject* clone = engine::Instantiate(newballRef.get())) {
      clone->transform().SetLocalPosition({kRespawnX, kRespawnY, 0});
      // A template cannot name itself, so the fresh ball learns its template from this one.
      if (auto* fresh = clone->GetComponent<newball>(); fresh && !fresh->newballRef) fresh->newballRef = newballRef;
    }
  engine::Destroy(&gameObject());
}
