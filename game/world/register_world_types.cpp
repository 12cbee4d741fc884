/*
 * Puts the block types and their fragments into the shared registry under string names. The second
 * template argument names a type's base, so members listed on BreakableBlock and FlyingDebris are
 * not listed again for the types derived from them. Both bases are entered before those types.
 */
#include "game/world/register_world_types.h"

#include "engine/render/sprite_field.h"
#include "engine/serial/type_registry.h"
#include "game/world/breakable_block.h"
#include "game/world/flying_debris.h"
#include "game/world/iceblock.h"

using engine::Behaviour;

void RegisterWorldTypes() {
  engine::TypeRegistry& r = engine::TypeRegistry::Instance();
  r.Add<BreakableBlock, Behaviour>("BreakableBlock")
      .Field("health", &BreakableBlock::health)
      .Field("destructableRef", &BreakableBlock::destructableRef);
  r.Add<icebreakscript, BreakableBlock>("icebreakscript");
  r.Add<plankbreakscript, BreakableBlock>("plankbreakscript");
  r.Add<newcratescript2, BreakableBlock>("newcratescript2");
  r.Add<NewCrateScript, BreakableBlock>("NewCrateScript").Field("_particleSystem", &NewCrateScript::_particleSystem);
  r.Add<Cratescript, BreakableBlock>("Cratescript");
  // Registered straight on Behaviour, so the health and destructableRef entries above do not apply
  // to it.
  r.Add<cratehits, Behaviour>("cratehits");
  // The private broken_ flag has no entry; it starts false in a new block.
  r.Add<iceblock, Behaviour>("iceblock")
      .Field("health", &iceblock::health)
      .Field("destructableRef1", &iceblock::destructableRef1)
      .Field("destructableRef2", &iceblock::destructableRef2)
      .Field("destructableRef3", &iceblock::destructableRef3)
      .Field("destructableRef4", &iceblock::destructableRef4)
      .Field("destructableRef5", &iceblock::destructableRef5)
      .Field("_deadSprite1", &iceblock::_deadSprite1)
      .Field("_deadSprite2", &iceblock::_deadSprite2)
      .Field("_deadSprite3", &iceblock::_deadSprite3)
      .Field("_deadSprite4", &iceblock::_deadSprite4)
      .Field("_deadSprite5", &iceblock::_deadSprite5);

  // forceDirection is the authored input until Start replaces it with the drawn push; rb2d is
  // looked up there too.
  r.Add<FlyingDebris, Behaviour>("FlyingDebris")
      .Field("forceDirection", &FlyingDebris::forceDirection)
      .Working("rb2d", &FlyingDebris::rb2d);
  r.Add<iceflysapart, FlyingDebris>("iceflysapart");
  r.Add<planksflyapart, FlyingDebris>("planksflyapart").Field("FloatingPoints", &planksflyapart::FloatingPoints);
  r.Add<DestructableRigidBody, FlyingDebris>("DestructableRigidBody");
  // This health belongs to the fragment and counts its own contacts, not those of the block.
  r.Add<DestrucRigidBody2, FlyingDebris>("DestrucRigidBody2").Field("health", &DestrucRigidBody2::health);
  r.Add<DestructableRigigidTNT, FlyingDebris>("DestructableRigigidTNT");
  r.Add<planksfly, Behaviour>("planksfly");
}
