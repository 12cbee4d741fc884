#pragma once

#include "engine/core/math.h"

namespace engine {

class EventSystem;
class Runtime;
class Selectable;

/// Moves the UI focus by keys and pads: the "Horizontal" and "Vertical" axes
/// (arrow keys, their alternates and a pad's left stick) and a pad's d-pad step
/// from the selected control to the nearest reachable one that way, repeating
/// while held; "Submit" presses the selected control. A reachable control is
/// interactable, on an active object and not covered by another element at its
/// centre. With nothing selected, the first press selects a control marked
/// `firstSelected` (else the top-left one) without moving. Only screens that mark
/// a `firstSelected` control (shown or not) are walked: in scenes whose keys
/// belong to play (walking on "a" and "d", jumping on space) keys and pads leave
/// the controls alone. The focus ring shows
/// from the first navigation press until the pointer next goes down; a
/// direction held through that press does nothing until it is let go.
class FocusNavigation {
 public:
  /// Seconds a held direction waits before repeating, then between repeats.
  static constexpr float kRepeatDelay = 0.4f;
  static constexpr float kRepeatInterval = 0.1f;

  /// One frame of navigation, after the pointer events of the frame.
  void Update(Runtime& runtime, EventSystem& events);
  /// The pointer went down: the player is using it, so the ring hides.
  /// A direction still held from before waits for its release.
  void PointerPressed() {
    showFocus_ = false;
    waitForRelease_ = true;
  }
  /// Whether the selected control shows the focus ring.
  bool showsFocus() const { return showFocus_; }

  /// The reachable control nearest `from` in `direction` (screen, y up), or nullptr.
  static Selectable* FindInDirection(Runtime& runtime, const EventSystem& events, const Selectable& from,
                                     Vector2 direction);
  /// The control a screen starts with: a reachable `firstSelected` one, else the
  /// reachable one nearest the top-left corner; nullptr when none is reachable.
  static Selectable* FindFirst(Runtime& runtime, const EventSystem& events);

 private:
  /// The direction pushed this frame: one of the four unit steps, or zero.
  static Vector2 Pushed(bool typing);

  Vector2 held_{0, 0};
  float repeatIn_ = 0;
  bool showFocus_ = false;
  bool waitForRelease_ = false;
};

}  // namespace engine
