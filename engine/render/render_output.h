#pragma once

#include "engine/render/painter.h"

namespace engine {

class InputState;

/// Where frames go: a window, or an off-screen surface for headless runs. Both
/// hand the same painter to the same drawing code.
class RenderOutput {
 public:
  virtual ~RenderOutput() = default;
  virtual Painter& painter() = 0;
  /// Shows the drawn frame.
  virtual void Present() {}
  /// Turns the window's events into input; sets `quit` when the player closes it.
  virtual void PollEvents(InputState& /*input*/, bool& /*quit*/) {}
  virtual void SetFullscreen(bool /*on*/) {}
  virtual bool fullscreen() const { return false; }
};

}  // namespace engine
