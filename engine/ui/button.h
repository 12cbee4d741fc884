#pragma once

#include "engine/serial/binding.h"
#include "engine/ui/selectable.h"

namespace engine {

/// A push button: a click (down and up over it) while it is interactable runs
/// `onClick`, the bindings from the file and the listeners added in code.
class Button : public Selectable, public PointerClickHandler {
 public:
  Event onClick;

  void OnPointerClick(const PointerEventData& data) override;
  /// Runs onClick as a click would; nothing when not interactable.
  void Press();
  /// "Submit" on the focused button presses it.
  void OnSubmit() override;
};

}  // namespace engine
