#pragma once

#include "engine/ui/rect.h"

namespace engine {

/// The platform's text entry: while a field is being edited it is started, so
/// that phones show their on-screen keyboard (and desktops place the IME box
/// near the field), and stopped when editing ends.
class TextInputDevice {
 public:
  virtual ~TextInputDevice() = default;
  /// Text entry starts for a field at `area` (screen pixels, origin bottom-left).
  virtual void Start(const Rect& area) = 0;
  virtual void Stop() = 0;

  /// The device in use: the installed one, or the desktop's (SDL).
  static TextInputDevice& Current();
  /// Installs `device` (nullptr for the desktop's); the caller keeps ownership.
  static void Install(TextInputDevice* device);
};

}  // namespace engine
