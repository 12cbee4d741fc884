/*
 * Holds the pads of both families as shared pointers, each pad through a list entry and through a
 * named pointer to the same object. Until Initialize has run, the lists are empty and the named
 * pointers null, so UpdateControllers has nothing to refresh.
 */
#include "game/input/input_manager.h"

std::vector<std::shared_ptr<XboxController>> InputManager::xboxControllers;
std::shared_ptr<XboxController> InputManager::p1Xbox, InputManager::p2Xbox, InputManager::p3Xbox, InputManager::p4Xbox,
    InputManager::p5Xbox, InputManager::p6Xbox, InputManager::p7Xbox, InputManager::p8Xbox;
std::vector<std::shared_ptr<PS4Controller>> InputManager::ps4Controllers;
std::shared_ptr<PS4Controller> InputManager::p1PS4, InputManager::p2PS4, InputManager::p3PS4, InputManager::p4PS4;

void InputManager::Initialize() {
  xboxControllers.clear();
  for (int i = 0; i < XboxController::kPads; ++i) xboxControllers.push_back(std::make_shared<XboxController>(i));
  // The array lets a loop fill the named pointers; it needs an entry for every pad, in pad order,
  // or names and list positions would disagree.
  std::shared_ptr<XboxController>* xbox[] = {&p1Xbox, &p2Xbox, &p3Xbox, &p4Xbox, &p5Xbox, &p6Xbox, &p7Xbox, &p8Xbox};
  for (size_t i = 0; i < xboxControllers.size(); ++i) *xbox[i] = xboxControllers[i];

  ps4Controllers.clear();
  for (int i = 0; i < PS4Controller::kPads; ++i) ps4Controllers.push_back(std::make_shared<PS4Controller>(i));
  std::shared_ptr<PS4Controller>* ps4[] = {&p1PS4, &p2PS4, &p3PS4, &p4PS4};
  for (size_t i = 0; i < ps4Controllers.size(); ++i) *ps4[i] = ps4Controllers[i];
}

void InputManager::UpdateControllers() {
  for (const auto& pad : xboxControllers) {
    pad->RefreshButtons();
    // Leaving here also skips the later Xbox pads and all PS4 pads, whose buttons then keep the
    // state of an earlier frame.
    if (!pad->RefreshAxisValues()) return;
  }
  for (const auto& pad : ps4Controllers) {
    pad->RefreshButtons();
    if (!pad->RefreshAxisValues()) return;
  }
}
