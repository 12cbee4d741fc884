#pragma once

#include "engine/core/ref.h"
#include "engine/serial/binding.h"
#include "engine/ui/selectable.h"

namespace engine {

class RectTransform;

/// A horizontal slider: `value` between `minValue` and `maxValue`, set by
/// pressing anywhere on its rectangle (the track) and dragging while held, and,
/// while it has the focus, by the keys "left" and "right" or a pad's left stick,
/// a `keyStep` of the range at a time (held, they repeat). It shows the value
/// by stretching `fillRect` from the track's left edge and placing `handleRect`.
/// Each change runs `onValueChanged` with the new value as text.
class Slider : public Selectable {
 public:
  float minValue = 0;
  float maxValue = 1;
  /// Fraction of the range one key press moves.
  float keyStep = 0.1f;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Event onValueChanged;

  float value() const { return value_; }
  /// The value as a fraction of the range, in [0, 1].
  float normalizedValue() const;
  /// Sets the value, clamped to the range; runs onValueChanged when it changed.
  void SetValue(float value);
  /// Sets the value without running onValueChanged (a screen showing a stored setting).
  void SetValueWithoutNotify(float value);

  void OnPointerDown(const PointerEventData& data) override;
  /// Left and right change the value; up and down move the focus on.
  bool KeepsMove(Vector2 direction) const override { return direction.x != 0; }
  /// The press that brings the focus here does not also change the value.
  void OnSelect() override;
  void Start() override;
  void Update() override;

  /// Seconds a held key or stick waits before repeating, then between repeats.
  static constexpr float kRepeatDelay = 0.4f;
  static constexpr float kRepeatInterval = 0.1f;

 private:
  friend void RegisterUiTypes();
  void SetFromScreen(float x);
  /// -1, 0 or +1: the way the keys and pads push this frame.
  int Push() const;
  void ShowValue();

  float value_ = 0;
  int heldPush_ = 0;
  int selectedFrame_ = -1;
  float repeatIn_ = 0;
};

}  // namespace engine
