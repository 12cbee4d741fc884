/*
 * Describes the UI components to the type registry: each entry ties a text name to a C++ type, its
 * base and the members or methods open to outside use. Shared members are listed once, on the
 * base, and the bases registered here come before the types that name them. State that the
 * components work out while running is left out.
 */
#include "engine/ui/register_ui_types.h"

#include "engine/render/sprite_field.h"
#include "engine/serial/binding.h"
#include "engine/serial/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/vertical_layout_group.h"

namespace engine {

void RegisterUiTypes() {
  TypeRegistry& types = TypeRegistry::Instance();
  // These five members are the inputs of `RectIn`. The resulting `rect_` and the record of the
  // last placement are not listed, as layout recomputes them.
  types.Add<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
  types.Add<Canvas, Behaviour>("Canvas")
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortingOrder", &Canvas::sortingOrder);
  types.Add<Graphic, Behaviour>("Graphic")
      .Field("color", &Graphic::color)
      .Field("raycastTarget", &Graphic::raycastTarget);
  // The registered name is a separate string and need not match the C++ one: `UiImage` goes by
  // "Image", and `fillAmount_` by "fillAmount".
  types.Add<UiImage, Graphic>("Image")
      .Field("sprite", &UiImage::sprite)
      .Field("fillAmount", &UiImage::fillAmount_)
      .Field("fillMethod", &UiImage::fillMethod)
      .Field("fillOrigin", &UiImage::fillOrigin);
  // Plain members suffice here because `Text::Refresh` compares them with the values of its last
  // build; a write to one of them takes effect at the next use without a further call.
  types.Add<Text, Graphic>("Text")
      .Field("text", &Text::text)
      .Field("font", &Text::font)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("horizontalOverflow", &Text::horizontalOverflow);
  // Settings only: the pointer and focus flags stay unlisted. The colours and `interactable` are
  // read afresh by `stateColor`, while an empty `targetGraphic` is filled in by `Awake` and
  // `firstSelected` is looked at in `OnEnable`, so later writes to that flag wait for the next
  // enabling.
  types.Add<Selectable, Behaviour>("Selectable")
      .Field("interactable", &Selectable::interactable)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Field("normalColor", &Selectable::normalColor)
      .Field("highlightedColor", &Selectable::highlightedColor)
      .Field("pressedColor", &Selectable::pressedColor)
      .Field("selectedColor", &Selectable::selectedColor)
      .Field("disabledColor", &Selectable::disabledColor)
      .Field("firstSelected", &Selectable::firstSelected);
  types.Add<Button, Selectable>("Button").Field("onClick", &Button::onClick).Method("Press", &Button::Press);
  // "value" is bound to the private member, which `RegisterUiTypes` reaches as a friend of
  // `Slider`. Writing it skips the clamp and the event; `Slider::Start` later clamps it and moves
  // the fill and handle. The "SetValue" method is the route that clamps at once and notifies.
  types.Add<Slider, Selectable>("Slider")
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("value", &Slider::value_)
      .Field("keyStep", &Slider::keyStep)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Method("SetValue", &Slider::SetValue);
  // The function given to `ShownAs` looks at `contentType` each time it runs, so what it shows
  // follows the field's present type, not the type at registration.
  types.Add<InputField, Selectable>("InputField")
      .Field("text", &InputField::text)
      .ShownAs([](const InputField& f) {
        // What a player types into a password field never reaches a report.
        return f.contentType == ContentType::Password ? Json("<hidden>") : Json(f.text);
      })
      .Field("contentType", &InputField::contentType)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("onValueChanged", &InputField::onValueChanged)
      .Field("onEndEdit", &InputField::onEndEdit)
      .Field("caretColor", &InputField::caretColor)
      .Field("selectionColor", &InputField::selectionColor)
      .Field("caretBlinkRate", &InputField::caretBlinkRate)
      .Field("caretWidth", &InputField::caretWidth)
      .Method("SetText", &InputField::SetText)
      .Method("ActivateInputField", &InputField::ActivateInputField)
      .Method("DeactivateInputField", &InputField::DeactivateInputField);
  types.Add<LayoutElement, Behaviour>("LayoutElement")
      .Field("ignoreLayout", &LayoutElement::ignoreLayout)
      .Field("preferredWidth", &LayoutElement::preferredWidth)
      .Field("preferredHeight", &LayoutElement::preferredHeight)
      .Field("flexibleWidth", &LayoutElement::flexibleWidth)
      .Field("flexibleHeight", &LayoutElement::flexibleHeight);
  // `LayoutGroup` has a protected constructor, so it cannot be created by itself; this entry holds
  // the fields its row and column types share. The stacking axis is not listed, since it is fixed
  // at construction.
  types.Add<LayoutGroup, Behaviour>("LayoutGroup")
      .Field("padding", &LayoutGroup::padding)
      .Field("spacing", &LayoutGroup::spacing)
      .Field("childAlignment", &LayoutGroup::childAlignment)
      .Field("childControlWidth", &LayoutGroup::childControlWidth)
      .Field("childControlHeight", &LayoutGroup::childControlHeight)
      .Field("childForceExpandWidth", &LayoutGroup::childForceExpandWidth)
      .Field("childForceExpandHeight", &LayoutGroup::childForceExpandHeight);
  types.Add<VerticalLayoutGroup, LayoutGroup>("VerticalLayoutGroup");
  types.Add<HorizontalLayoutGroup, LayoutGroup>("HorizontalLayoutGroup");
  types.Add<ContentSizeFitter, Behaviour>("ContentSizeFitter")
      .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
      .Field("verticalFit", &ContentSizeFitter::verticalFit);
}

}  // namespace engine
