#pragma once

#include "engine/input/input_state.h"

namespace engine {

/// The input state as the UI layer reads it: past the input gate, so what
/// covers the game (a full-screen ad's buttons) still works while the game's
/// own input is held.
const InputState& UiInput();

}  // namespace engine
