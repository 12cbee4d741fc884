#include "game/scenes/register_scene_types.h"

#include "engine/serial/type_registry.h"
#include "game/scenes/scene_managing.h"

using engine::Behaviour;

void RegisterSceneTypes() {
  engine::TypeRegistry& r = engine::TypeRegistry::Instance();
  r.Add<SceneManaging, Behaviour>("SceneManaging")
      .Method("ChangeScene", &SceneManaging::ChangeScene)
      .Method("QuitGame", &SceneManaging::QuitGame);
}
