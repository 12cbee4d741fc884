#pragma once

#include "engine/ui/selectable.h"

#include <string>

/// An on-screen button that stands for a key on phones: while the pointer that
/// went down on it is held, the game reads `key` as held, exactly as if it came
/// from a keyboard (down and up reach the game at the start of the next frame).
class TouchKey : public engine::Selectable {
 public:
  std::string key;

  void OnPointerDown(const engine::PointerEventData& data) override;
  void OnPointerUp(const engine::PointerEventData& data) override;
  void OnDisable() override;

  /// True from the press on the button to its release.
  bool holding() const { return holding_; }

 private:
  void Send(bool down);
  bool holding_ = false;
};

/// Whether the pointer is over a UI element that takes it, so a tap there is
/// the UI's and not the play field's.
bool PointerOnUi();
