/*
 * Gives each of these component types a string name, a base type and its registered members in one
 * shared registry. Values set from outside go in with Field, while Working takes those the
 * component fills or changes as it runs. The string and the member pointer are separate arguments,
 * so renaming a C++ member leaves its registered name as it was.
 */
#include "game/world/register_destructible_types.h"

#include "engine/render/sprite_field.h"
#include "engine/serial/type_registry.h"
#include "game/world/crate.h"
#include "game/world/game_control.h"
#include "game/world/hammer_latch.h"
#include "game/world/hit_informer.h"
#include "game/world/piece.h"
#include "game/world/shatterable.h"
#include "game/world/shattered_crates.h"
#include "game/world/spawner.h"
#include "game/world/watersplash.h"
#include "game/world/wavepoly.h"

using engine::Behaviour;

void RegisterDestructibleTypes() {
  engine::TypeRegistry& r = engine::TypeRegistry::Instance();
  // Start sets both again, so values put here beforehand do not last.
  r.Add<ClickableCrate, Behaviour>("ClickableCrate")
      .Working("anim", &ClickableCrate::anim)
      .Working("clicksCountdown", &ClickableCrate::clicksCountdown);
  r.Add<Crate, ClickableCrate>("Crate");
  r.Add<CrateBehavior, ClickableCrate>("CrateBehavior");
  r.Add<GameControl, Behaviour>("GameControl")
      .Field("crate", &GameControl::crate)
      .Field("shatteredCrate", &GameControl::shatteredCrate)
      .Field("coin", &GameControl::coin);

  // toInform may refer to any component; whether it can take hits is tested only when a hit
  // arrives.
  r.Add<HitInformer, Behaviour>("HitInformer")
      .Field("toInform", &HitInformer::toInform)
      .Working("hitBoxCollider", &HitInformer::hitBoxCollider);
  // Entered with Behaviour alone as base, though the class also derives from IHittable, which
  // HitInformer finds by dynamic_cast.
  r.Add<Shatterable, Behaviour>("Shatterable")
      .Field("spawnPoints", &Shatterable::spawnPoints)
      .Working("render", &Shatterable::render)
      .Method("Die", &Shatterable::Die);
  r.Add<Spawner, Behaviour>("Spawner")
      .Field("templateToSpawn", &Spawner::templateToSpawn)
      .Field("whereToSpawn", &Spawner::whereToSpawn)
      .Method("Spawn", &Spawner::Spawn);
  r.Add<Piece, Behaviour>("Piece")
      .Field("torqueMultiplier", &Piece::torqueMultiplier)
      .Field("shardSpeedMultiplier", &Piece::shardSpeedMultiplier)
      .Field("fadingSpeed", &Piece::fadingSpeed)
      .Field("startFadingAfterSeconds", &Piece::startFadingAfterSeconds)
      .Working("rigid", &Piece::rigid)
      .Working("force", &Piece::force)
      .Working("renderers", &Piece::renderers)
      .Working("isActive", &Piece::isActive)
      .Working("makeTransparent", &Piece::makeTransparent)
      .Working("killMe", &Piece::killMe)
      .Working("currentTime", &Piece::currentTime);
  // The three random values hold the last body's draw, as Start reuses them for each body.
  r.Add<ShatteredCrates, Behaviour>("ShatteredCrates")
      .Working("childrenRbs", &ShatteredCrates::childrenRbs)
      .Working("randomTorque", &ShatteredCrates::randomTorque)
      .Working("randomDirX", &ShatteredCrates::randomDirX)
      .Working("randomDirY", &ShatteredCrates::randomDirY);

  // iStrigger and iSeffector are read when a sprite's collider is built, so a later change reaches
  // only colliders built after it.
  r.Add<wavepoly, Behaviour>("wavepoly")
      .Field("iStrigger", &wavepoly::iStrigger)
      .Field("iSeffector", &wavepoly::iSeffector)
      .Working("spriteRenderer", &wavepoly::spriteRenderer)
      .Working("spritesList", &wavepoly::spritesList)
      .Working("spriteColliders", &wavepoly::spriteColliders)
      .Working("_processing", &wavepoly::_processing)
      .Working("_frame", &wavepoly::_frame);
  r.Add<watersplash, Behaviour>("watersplash");
  r.Add<HammerLatch, Behaviour>("HammerLatch");
}
