/*
 * Start hooks DestroyCrate to the static Crate event, and both OnDestroy and the destructor unhook
 * it; the later of the two finds no handler and does nothing.
 */
#include "game/world/game_control.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/serial/instantiate.h"
#include "game/world/crate.h"

void GameControl::Start() { Crate::CrateDestroyed.Subscribe<&GameControl::DestroyCrate>(this); }

GameControl::~GameControl() { Crate::CrateDestroyed.Unsubscribe<&GameControl::DestroyCrate>(this); }

void GameControl::OnDestroy() { Crate::CrateDestroyed.Unsubscribe<&GameControl::DestroyCrate>(this); }

void GameControl::DestroyCrate() {
  // The event names no sender, so whichever Crate raised it, the object assigned here is the one
  // removed.
  if (crate) engine::Destroy(crate.get());
  const engine::Vector3 at = transform().position();
  const engine::Quaternion none(1, 0, 0, 0);
  if (shatteredCrate) engine::Instantiate(shatteredCrate.get(), at, none);
  if (coin) engine::Instantiate(coin.get(), at, none);
}
