#pragma once

#include "engine/ui/text_input_device.h"

namespace engine {

/// Text entry through SDL: SDL_StartTextInput, which raises the on-screen
/// keyboard where there is one; stopping puts that keyboard away. Does nothing
/// while SDL's video is not running (headless).
class SdlTextInputDevice final : public TextInputDevice {
 public:
  void Start(const Rect& area) override;
  void Stop() override;
};

}  // namespace engine
