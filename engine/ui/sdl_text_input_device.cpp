#include "engine/ui/sdl_text_input_device.h"

#include "engine/ui/canvas.h"

#include <SDL.h>

#include <cmath>

namespace engine {

void SdlTextInputDevice::Start(const Rect& area) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  // SDL's rectangle is in window pixels from the top-left.
  const float height = Canvas::ScreenSize().y;
  SDL_Rect r{static_cast<int>(std::lround(area.min.x)), static_cast<int>(std::lround(height - area.max().y)),
             static_cast<int>(std::lround(area.size.x)), static_cast<int>(std::lround(area.size.y))};
  SDL_SetTextInputRect(&r);
  SDL_StartTextInput();
}

void SdlTextInputDevice::Stop() {
  // Desktops deliver typed text all the time (Input.inputString); only an
  // on-screen keyboard is put away.
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasScreenKeyboardSupport()) SDL_StopTextInput();
}

}  // namespace engine
