/*
 * Turns key and button presses into jumps and scene reloads.
 */
#include "game/side/fbird_controller.h"

#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "game/side/touch_key.h"

void fbirdcontroller::Start() { bird = GetComponent<engine::Rigidbody2D>(); }

void fbirdcontroller::Update() {
  const bool jump = engine::Input::GetKeyDown("space") || (engine::Input::GetButtonDown("Fire1") && !PointerOnUi());
  // Setting the velocity instead of adding to it makes a jump equally strong however fast the bird
  // was falling.
  if (jump && bird) bird->SetVelocity({0, kJumpSpeed});
  if (engine::Input::GetKeyDown("r"))
    engine::SceneManager::LoadSceneAsync(engine::SceneManager::GetActiveScene().buildIndex);
}
