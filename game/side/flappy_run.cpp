/*
 * Runs the flappy scene in two states split by `crashed`. Before the crash, Update adds a fixed
 * step to the distance each frame and refreshes the label. The first collision switches off the
 * scripts that steer, spawn and scroll, and shows the panel; after that Update only times the
 * pause and waits for a restart.
 */
#include "game/side/flappy_run.h"

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/audio/sound_cue.h"
#include "game/side/fbird_controller.h"
#include "game/side/parallax_layer.h"
#include "game/side/pipe_generator.h"
#include "game/side/pipe_movement.h"
#include "game/side/touch_key.h"

#include <cmath>

void FlappyRun::Start() {
  if (restartPanel) restartPanel->SetActive(false);
  Show();
}

void FlappyRun::Update() {
  if (!crashed) {
    distance += kScrollPerFrame;
    Show();
    return;
  }
  crashedFor += engine::Time::deltaTime();
  const bool jump = engine::Input::GetKeyDown("space") || (engine::Input::GetButtonDown("Fire1") && !PointerOnUi());
  // The pause keeps a tap meant as one more jump from restarting at once; "r" does not wait for
  // it.
  if (engine::Input::GetKeyDown("r") || (jump && crashedFor >= kRestartPause)) Restart();
}

void FlappyRun::OnCollisionEnter2D(const engine::Collision2D&) {
  if (crashed) return;
  crashed = true;
  game::PlaySound("CrateSmash");
  if (auto* controls = GetComponent<fbirdcontroller>()) controls->SetEnabled(false);
  for (auto* generator : engine::FindObjectsOfType<pipeGenerator>()) generator->SetEnabled(false);
  // Stopping the generators alone would leave the pipes already made moving, so each pipe is
  // stopped too.
  for (auto* pipe : engine::FindObjectsOfType<pipemovement>()) pipe->SetEnabled(false);
  for (auto* layer : engine::FindObjectsOfType<ParallaxLayer>()) layer->SetEnabled(false);
  if (restartPanel) restartPanel->SetActive(true);
}

void FlappyRun::Restart() { engine::SceneManager::LoadSceneAsync(engine::SceneManager::GetActiveScene().buildIndex); }

void FlappyRun::Show() {
  // Rounded down, so a distance of 7.95 shows as "7 m".
  if (distanceLabel) distanceLabel->text = std::to_string(static_cast<int>(std::floor(distance))) + " m";
}
