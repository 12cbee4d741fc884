/*
 * Steps the active Animators of all loaded scenes by the frame's delta time, and registers
 * Animator's controller field and its trigger and play methods by name.
 */
#include "engine/anim/anim_system.h"

#include "engine/anim/animator.h"
#include "engine/core/runtime.h"
#include "engine/serial/type_registry.h"

#include <vector>

namespace engine {

void AnimSystem::LateFrame(Runtime& runtime) {
  // Events may add or remove components: collect first, then advance those still running.
  std::vector<Ref<Animator>> animators;
  for (Scene* scene : runtime.loadedScenes())
    for (Animator* a : scene->ComponentsOf<Animator>())
      if (a->isActiveAndEnabled()) animators.emplace_back(a);
  const float dt = runtime.time().deltaTime;
  // Checked again because an earlier Advance in this loop may have removed or disabled this one.
  // Animators added meanwhile wait for the next call.
  for (Ref<Animator>& a : animators)
    if (a && a->isActiveAndEnabled()) a->Advance(dt);
}

void RegisterAnimTypes() {
  TypeRegistry::Instance()
      .Add<Animator, Behaviour>("Animator")
      .Field("controller", &Animator::controller)
      .Method("SetTrigger", &Animator::SetTrigger)
      .Method("ResetTrigger", &Animator::ResetTrigger)
      .Method("Play", &Animator::Play);
}

}  // namespace engine
