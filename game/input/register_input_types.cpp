/*
 * Gathers the registration of the input components into one call: each class describes itself in
 * its own static Register, and this function fixes the order in which they run,
 * InputManagerSingleton first.
 */
#include "game/input/register_input_types.h"

#include "game/input/controller_detector.h"
#include "game/input/controller_view.h"
#include "game/input/counter_of_players.h"
#include "game/input/dev_tools_button.h"
#include "game/input/dev_tools_status.h"
#include "game/input/input_axis_generator.h"
#include "game/input/input_manager_singleton.h"

namespace game {

void RegisterInputTypes() {
  InputManagerSingleton::Register();
  ControllerDetector::Register();
  CounterOfPlayers::Register();
  InputAxisGenerator::Register();
  ControllerView::Register();
  DevToolsButton::Register();
  DevToolsStatus::Register();
}

}  // namespace game
