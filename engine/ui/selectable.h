#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer_handlers.h"

namespace engine {

class Graphic;

/// A UI control the pointer works: it tints its target graphic (by default the
/// object's own) by state: disabled when not `interactable`, pressed while the
/// pointer that went down on it is held, selected while it has the focus,
/// highlighted while the pointer is over it, normal otherwise.
class Selectable : public Behaviour,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  /// The control a screen or panel gives the focus to as it appears, so keys
  /// and pads start from it.
  bool firstSelected = false;

  /// Enabled, on an active object, and interactable.
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  /// The colour of the current state.
  Color stateColor() const;
  /// Gives the target graphic the colour of the current state.
  void ApplyTint();

  void OnPointerEnter(const PointerEventData& data) override;
  void OnPointerExit(const PointerEventData& data) override;
  void OnPointerDown(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;
  /// The event system gave this control the focus, or took it away.
  virtual void OnSelect() {}
  virtual void OnDeselect() {}
  /// "Submit" went down while this control had the focus.
  virtual void OnSubmit() {}
  /// Whether a move of the focus that way (screen, y up) is the control's own
  /// (a slider's value, a caret) rather than a step to another control.
  virtual bool KeepsMove(Vector2 direction) const;
  /// Whether keys type into this control now, so letters and space are not navigation.
  virtual bool IsTyping() const { return false; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool selected_ = false;

 private:
  friend class EventSystem;
};

}  // namespace engine
