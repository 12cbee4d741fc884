/*
 * Draws the state of one pad: LateUpdate looks the pad up in InputManager's lists, tints the
 * button sprites, then moves the stick dots and writes the analog text according to the pad's
 * concrete class. Start has to store the resting positions of the dots first, because each move is
 * measured from them. Nothing here refreshes a pad; the view shows whatever the last refresh left.
 */
#include "game/input/controller_view.h"

#include "engine/core/transform.h"
#include "engine/serial/type_registry.h"
#include "game/input/input_manager.h"

#include <fmt/format.h>

template <>
struct engine::EnumNames<ControllerView::Family> {
  static constexpr std::pair<ControllerView::Family, const char*> names[] = {{ControllerView::Family::Xbox, "Xbox"},
                                                                             {ControllerView::Family::PS4, "PS4"}};
};

namespace {

// Offsets from the rest position and not from the current one, so the dot cannot drift. With a
// range of 0.35, a stick at x 1 and y -0.5 puts the dot 0.35 right of and 0.175 below its rest.
void Place(const engine::Ref<engine::Transform>& dot, engine::Vector3 rest, float x, float y, float range) {
  if (dot) dot->SetLocalPosition(rest + engine::Vector3(x * range, y * range, 0));
}

}  // namespace

// Null for a negative index, for one past the family's list, and while the lists are still empty.
// The pad is looked up on each call and not kept, because InputManager::Initialize replaces the
// pads and a stored raw pointer could dangle.
const Controller* ControllerView::Pad() const {
  if (padIndex < 0) return nullptr;
  const auto index = static_cast<size_t>(padIndex);
  if (family == Family::Xbox)
    return index < InputManager::xboxControllers.size() ? InputManager::xboxControllers[index].get() : nullptr;
  return index < InputManager::ps4Controllers.size() ? InputManager::ps4Controllers[index].get() : nullptr;
}

void ControllerView::Start() {
  if (leftStick) leftRest_ = leftStick->localPosition();
  if (rightStick) rightRest_ = rightStick->localPosition();
}

void ControllerView::LateUpdate() {
  const Controller* pad = Pad();
  if (!pad) return;
  // Stops at the shorter of the two lists, so a view may have fewer sprites than the pad has
  // buttons. An unset entry is passed over without shifting the others.
  for (size_t b = 0; b < buttons.size() && b < pad->buttons().size(); ++b) {
    if (!buttons[b]) continue;
    const ControllerButton& button = pad->buttons()[b];
    // Before a button's first refresh none of its states holds, and the chain then ends at
    // readyColor as well.
    buttons[b]->color = button.IsPressed()    ? pressedColor
                        : button.IsHolding()  ? holdingColor
                        : button.IsReleased() ? releasedColor
                                              : readyColor;
  }
  // The base class has no getters for analog values, so the concrete class decides both which ones
  // are read and how the text is laid out.
  if (const auto* xbox = dynamic_cast<const XboxController*>(pad)) {
    Place(leftStick, leftRest_, xbox->LeftStickX(), xbox->LeftStickY(), stickRange);
    Place(rightStick, rightRest_, xbox->RightStickX(), xbox->RightStickY(), stickRange);
    if (values)
      values->text = fmt::format("D-pad {:+.2f} {:+.2f}   LT {:.2f}  RT {:.2f}  both {:+.2f}", xbox->DPadX(),
                                 xbox->DPadY(), xbox->LeftTrigger(), xbox->RightTrigger(), xbox->DualTrigger());
  } else if (const auto* ps4 = dynamic_cast<const PS4Controller*>(pad)) {
    Place(leftStick, leftRest_, ps4->LeftAnalogX(), ps4->LeftAnalogY(), stickRange);
    Place(rightStick, rightRest_, ps4->RightAnalogX(), ps4->RightAnalogY(), stickRange);
    if (values)
      values->text = fmt::format("Arrows {:+.2f} {:+.2f}   L2 {:.2f}  R2 {:.2f}", ps4->ArrowKeysX(), ps4->ArrowKeysY(),
                                 ps4->L2Axis(), ps4->R2Axis());
  }
}

void ControllerView::Register() {
  engine::TypeRegistry::Instance()
      .Add<ControllerView, engine::Behaviour>("ControllerView")
      .Field("family", &ControllerView::family)
      .Field("padIndex", &ControllerView::padIndex)
      .Field("buttons", &ControllerView::buttons)
      .Field("leftStick", &ControllerView::leftStick)
      .Field("rightStick", &ControllerView::rightStick)
      .Field("stickRange", &ControllerView::stickRange)
      .Field("values", &ControllerView::values)
      .Field("readyColor", &ControllerView::readyColor)
      .Field("pressedColor", &ControllerView::pressedColor)
      .Field("holdingColor", &ControllerView::holdingColor)
      .Field("releasedColor", &ControllerView::releasedColor);
}
