/*
 * Forwards scene requests to whichever runtime is current at the time of the call and keeps no
 * state of its own. Actions go through Need, which logs an error when there is no runtime, and
 * then return nothing, false or an empty result. The two plain queries ask Runtime::Current()
 * directly, so they answer without logging.
 */
#include "engine/core/scene_manager.h"

#include "engine/core/debug.h"

namespace engine {
namespace {
Runtime* Need() {
  Runtime* runtime = Runtime::Current();
  if (!runtime) Debug::LogError("No runtime is running");
  return runtime;
}
}  // namespace

void SceneManager::LoadScene(int buildIndex) {
  if (Runtime* r = Need()) r->RequestLoad(buildIndex);
}

void SceneManager::LoadScene(const std::string& name) {
  if (Runtime* r = Need()) r->RequestLoad(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  Runtime* r = Need();
  // Without a runtime the caller still gets a non-null operation, a fresh one tied to no load.
  return r ? r->RequestLoadAsync(buildIndex) : std::make_shared<AsyncOperation>();
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  Runtime* r = Need();
  return r ? r->RequestLoadAsync(name) : std::make_shared<AsyncOperation>();
}

SceneInfo SceneManager::GetActiveScene() {
  Runtime* r = Runtime::Current();
  if (!r) return {};
  return {r->activeScene().name(), r->activeScene().buildIndex(), r->activeScene().handle()};
}

SceneHandle SceneManager::CreateScene(const std::string& name) {
  Runtime* r = Need();
  return r ? r->CreateScene(name).handle() : SceneHandle();
}

bool SceneManager::MoveGameObjectToScene(GameObject* object, const SceneHandle& scene) {
  Runtime* r = Need();
  if (!r || !object) return false;
  // The handle is resolved only now, so a scene that has unloaded since reads as nullptr.
  Scene* target = scene.get();
  if (!target) {
    Debug::LogError("\"" + object->name + "\" cannot move to a scene that is not loaded");
    return false;
  }
  return r->MoveToScene(*object, *target);
}

int SceneManager::sceneCountInBuildSettings() {
  Runtime* r = Runtime::Current();
  return r ? static_cast<int>(r->buildList().size()) : 0;
}

}  // namespace engine
