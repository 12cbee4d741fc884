/*
 * Holds one replaceable pointer to the text entry device and falls back to a function-local SDL
 * device whenever that pointer is null.
 */
#include "engine/ui/text_input_device.h"

#include "engine/ui/sdl_text_input_device.h"

namespace engine {
namespace {
TextInputDevice*& Installed() {
  static TextInputDevice* device = nullptr;
  return device;
}
}  // namespace

TextInputDevice& TextInputDevice::Current() {
  static SdlTextInputDevice desktop;
  return Installed() ? *Installed() : desktop;
}

void TextInputDevice::Install(TextInputDevice* device) { Installed() = device; }

}  // namespace engine
