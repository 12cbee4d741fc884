#pragma once

#include "engine/serial/binding.h"
#include "engine/serial/field_codec.h"
#include "engine/ui/selectable.h"

#include <string>

namespace engine {

class Graphic;
class Text;
class UiPaint;

/// What an input field accepts and how it shows it.
enum class ContentType { Standard, Password, Email };

template <>
struct EnumNames<ContentType> {
  static constexpr std::pair<ContentType, const char*> names[] = {
      {ContentType::Standard, "Standard"}, {ContentType::Password, "Password"}, {ContentType::Email, "Email"}};
};

/// A one-line text entry. A click gives it the focus (and asks the platform for
/// its on-screen keyboard); typed text goes in at the caret, replacing the
/// selection; backspace, delete, left, right, home and end (with shift to
/// select) and ctrl+a edit it; enter, or a press elsewhere, ends editing.
/// Every change of `text` runs `onValueChanged` with the new text, the end of
/// editing runs `onEndEdit`. Password fields show one '*' per character;
/// e-mail fields accept only what an address may hold. The text is shown by
/// `textComponent`; `placeholder` shows while it is empty.
class InputField : public Selectable {
 public:
  std::string text;
  ContentType contentType = ContentType::Standard;
  /// Most characters kept; 0 for no limit.
  int characterLimit = 0;
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  Event onValueChanged;
  Event onEndEdit;
  Color caretColor{0.2f, 0.2f, 0.2f, 1};
  Color selectionColor{0.66f, 0.81f, 1.0f, 0.75f};
  float caretBlinkRate = 0.85f;
  float caretWidth = 2;

  /// Replaces the text (limited and checked like typing) and runs onValueChanged when it changed.
  void SetText(const std::string& value);
  /// True while editing.
  bool isFocused() const { return focused_; }
  /// Caret and selection anchor as code point indices.
  size_t caretPosition() const { return caret_; }
  size_t selectionAnchor() const { return anchor_; }
  /// Selects the code points [from, to).
  void Select(size_t from, size_t to);
  /// Starts editing (as a click does); nothing when not interactable.
  void ActivateInputField();
  /// Ends editing and runs onEndEdit; nothing when not editing.
  void DeactivateInputField();
  /// What the field shows for its text: the text, or its mask for passwords.
  std::string displayText() const;

  void OnSelect() override;
  void OnDeselect() override;
  /// While editing, left and right move the caret.
  bool KeepsMove(Vector2 direction) const override { return focused_ && direction.x != 0; }
  bool IsTyping() const override { return focused_; }
  /// A press starts editing, or moves the caret to the press while editing.
  void OnPointerDown(const PointerEventData& data) override;
  void Update() override;
  void OnDisable() override;
  /// Shows the text in the text component and the placeholder (each frame before drawing).
  void Refresh();
  /// Draws the selection and the blinking caret over the text.
  void PaintCaret(UiPaint& paint);

 private:
  /// Inserts typed characters at the caret; one onValueChanged per character taken.
  void Insert(const std::u32string& typed);
  /// Whether `c` may go in before position `at` of `chars`.
  bool Accepts(const std::u32string& chars, size_t at, char32_t c) const;
  void EraseSelection(std::u32string& chars);
  void Commit(const std::u32string& chars);
  void MoveCaret(size_t to, bool extend);

  bool focused_ = false;
  size_t caret_ = 0;
  size_t anchor_ = 0;
  double blinkStart_ = 0;
};

}  // namespace engine
