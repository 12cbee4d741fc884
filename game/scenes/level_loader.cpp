/*
 * Answers a right click by triggering the transition animation, waiting, then loading the
 * following build index.
 */
#include "game/scenes/level_loader.h"

#include "engine/anim/animator.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"

void levelloader::Update() {
  if (engine::Input::GetMouseButtonDown(1)) LoadNextLevel();
}

// The target index is fixed here, before the wait, so LoadLevel needs no second look at the active
// scene.
void levelloader::LoadNextLevel() { StartCoroutine(LoadLevel(engine::SceneManager::GetActiveScene().buildIndex + 1)); }

engine::Routine levelloader::LoadLevel(int levelIndex) {
  if (transition) transition->SetTrigger("Start");
  co_await engine::WaitForSeconds(transitionTime);
  engine::SceneManager::LoadScene(levelIndex);
}
