/*
 * Forwards object operations to the current runtime and looks up game objects by tag or name. The
 * look-ups share one walk over the loaded scenes, which skips objects that are inactive in the
 * hierarchy and compares names and tags exactly.
 */
#include "engine/core/world.h"

#include "engine/core/debug.h"

namespace engine {

GameObject& CreateGameObject(const std::string& name) { return Runtime::Current()->activeScene().CreateObject(name); }

void Destroy(Object* object, float seconds) {
  Runtime* runtime = Runtime::Current();
  if (object && runtime) runtime->Destroy(*object, seconds);
}

void DontDestroyOnLoad(GameObject* object) {
  Runtime* runtime = Runtime::Current();
  if (object && runtime) runtime->DontDestroyOnLoad(*object);
}

namespace {
// Appends matches in scene order, then object order. With `firstOnly` the return leaves both loops
// at the first hit, so `out` holds at most one object; without a runtime it stays empty.
template <class Match>
void Collect(Match&& match, std::vector<GameObject*>& out, bool firstOnly) {
  Runtime* runtime = Runtime::Current();
  if (!runtime) return;
  for (Scene* scene : runtime->loadedScenes())
    for (const auto& go : scene->objects())
      if (go->activeInHierarchy() && match(*go)) {
        out.push_back(go.get());
        if (firstOnly) return;
      }
}
}  // namespace

GameObject* FindWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  Collect([&](const GameObject& go) { return go.tag == tag; }, out, true);
  return out.empty() ? nullptr : out.front();
}

std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  Collect([&](const GameObject& go) { return go.tag == tag; }, out, false);
  return out;
}

GameObject* FindObjectByName(const std::string& name) {
  std::vector<GameObject*> out;
  Collect([&](const GameObject& go) { return go.name == name; }, out, true);
  return out.empty() ? nullptr : out.front();
}

}  // namespace engine
