/*
 * Turns pointer, key and pad input into one clamped value. These inputs all end in `SetValue`,
 * which shows the result through the anchors of the fill and handle and then notifies. `Update`
 * runs the drag first and the repeating pushes after it.
 */
#include "engine/ui/slider.h"

#include "engine/core/time.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kStickThreshold = 0.5f;
}

float Slider::normalizedValue() const {
  const float range = maxValue - minValue;
  return range > 0 ? std::clamp((value_ - minValue) / range, 0.0f, 1.0f) : 0.0f;
}

void Slider::SetValueWithoutNotify(float value) {
  // An empty or reversed range gives `minValue`, which also keeps `std::clamp` from getting bounds
  // in the wrong order.
  value_ = maxValue > minValue ? std::clamp(value, minValue, maxValue) : minValue;
  ShowValue();
}

void Slider::SetValue(float value) {
  const float before = value_;
  SetValueWithoutNotify(value);
  // Compared after clamping, so pushing on at either end of the range raises no event.
  if (value_ != before) onValueChanged.Invoke(std::to_string(value_));
}

// Only the horizontal anchors move: at t = 0.25 the fill's right anchor sits a quarter across its
// parent. The rectangles follow at the next layout.
void Slider::ShowValue() {
  const float t = normalizedValue();
  if (RectTransform* fill = fillRect.get()) {
    fill->anchorMin = {0, fill->anchorMin.y};
    fill->anchorMax = {t, fill->anchorMax.y};
  }
  if (RectTransform* handle = handleRect.get()) {
    handle->anchorMin = {t, handle->anchorMin.y};
    handle->anchorMax = {t, handle->anchorMax.y};
  }
}

void Slider::SetFromScreen(float x) {
  const RectTransform* track = GetComponent<RectTransform>();
  if (!track) return;
  const Rect r = track->screenRect();
  const float t = r.size.x > 0 ? std::clamp((x - r.min.x) / r.size.x, 0.0f, 1.0f) : 0.0f;
  SetValue(minValue + t * (maxValue - minValue));
}

void Slider::OnPointerDown(const PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (IsInteractable()) SetFromScreen(data.position.x);
}

void Slider::OnSelect() { selectedFrame_ = Time::frameCount(); }

void Slider::Start() { SetValueWithoutNotify(value_); }

int Slider::Push() const {
  const InputState& in = UiInput();
  int push = 0;
  if (in.GetKey("left")) --push;
  if (in.GetKey("right")) ++push;
  // Pads count only when the keys give no push, which includes left and right held together; the
  // first pad past the threshold decides.
  for (int j = 1; j <= InputState::kMaxJoysticks && push == 0; ++j) {
    if (!in.JoystickConnected(j)) continue;
    const float x = in.JoystickAxis(j, 0);
    if (x <= -kStickThreshold) push = -1;
    if (x >= kStickThreshold) push = 1;
  }
  return push;
}

void Slider::Update() {
  if (!IsInteractable()) return;
  // Held after a press on the track: the value follows the pointer.
  if (pointerDown_) SetFromScreen(UiInput().pointerPosition().x);
  const int push = selected_ && selectedFrame_ != Time::frameCount() ? Push() : 0;
  if (push == 0) {
    heldPush_ = 0;
    return;
  }
  const InputState& in = UiInput();
  const bool pressedNow = in.GetKeyDown("left") || in.GetKeyDown("right");
  // A fresh press or a change of direction steps at once and restarts the long delay.
  if (pressedNow || push != heldPush_) {
    heldPush_ = push;
    repeatIn_ = kRepeatDelay;
  } else {
    repeatIn_ -= Time::unscaledDeltaTime();
    if (repeatIn_ > 0) return;
    // Adding keeps the overshoot: a timer at -0.03 waits 0.07 more, so the average pace holds. At
    // most one step is made per frame.
    repeatIn_ += kRepeatInterval;
  }
  // With `keyStep` 0.1 and a range of 0 to 20, one step is 2.
  SetValue(value_ + static_cast<float>(push) * keyStep * (maxValue - minValue));
}

}  // namespace engine
