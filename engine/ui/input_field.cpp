/*
 * Edits one line of text as code points while storing it as UTF-8. Update applies a frame's typed
 * characters first, then the editing keys, and both store their changes through Commit, which
 * notifies listeners. The selection is the span between `anchor_` and `caret_`, empty when they
 * are equal. `focused_` gates editing and caret drawing; it is changed before outside code is
 * called, so nested calls from selection or listeners return early.
 */
#include "engine/ui/input_field.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/glyph_mesh.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text_input_device.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_paint.h"
#include "engine/ui/utf8.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace engine {
namespace {

// The range check must come before the cast, which would otherwise cut U+0121 down to 0x21 and
// take it for '!'.
bool EmailSymbol(char32_t c) {
  return c < 0x80 && std::string_view("!#$%&'*+-/=?^_`{|}~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool Alphanumeric(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}

}  // namespace

std::string InputField::displayText() const {
  if (contentType != ContentType::Password) return text;
  // Counts code points, not bytes, so a two-byte letter such as "é" shows one '*' and caret
  // indices match the mask.
  return std::string(DecodeUtf8(text).size(), '*');
}

// Expects `chars` with any selection already removed, so that replaced characters count neither
// towards the limit nor as a second '@' or a neighbouring '.'.
bool InputField::Accepts(const std::u32string& chars, size_t at, char32_t c) const {
  if (c < 0x20 || c == 0x7F) return false;  // one line: no control characters
  if (characterLimit > 0 && chars.size() >= static_cast<size_t>(characterLimit)) return false;
  if (contentType != ContentType::Email) return true;
  if (Alphanumeric(c) || EmailSymbol(c)) return true;
  if (c == U'@') return chars.find(U'@') == std::u32string::npos;
  if (c == U'.') return !(at > 0 && chars[at - 1] == U'.') && !(at < chars.size() && chars[at] == U'.');
  return false;
}

void InputField::SetText(const std::string& value) {
  std::u32string kept;
  // Each character is checked against those kept so far, so "a..b" in an e-mail field becomes
  // "a.b".
  for (char32_t c : DecodeUtf8(value))
    if (Accepts(kept, kept.size(), c)) kept.push_back(c);
  const std::string next = EncodeUtf8(kept);
  // Clamped before onValueChanged runs, so listeners see indices that fit the new text.
  caret_ = std::min(caret_, kept.size());
  anchor_ = std::min(anchor_, kept.size());
  if (next == text) return;
  text = next;
  onValueChanged.Invoke(text);
}

void InputField::Commit(const std::u32string& chars) {
  text = EncodeUtf8(chars);
  onValueChanged.Invoke(text);
}

void InputField::Select(size_t from, size_t to) {
  const size_t size = DecodeUtf8(text).size();
  // `from` may be greater than `to`; the caret then sits at the left end, and users of the span
  // sort the two.
  anchor_ = std::min(from, size);
  caret_ = std::min(to, size);
}

void InputField::MoveCaret(size_t to, bool extend) {
  caret_ = to;
  if (!extend) anchor_ = to;
  // Restarting the blink keeps the caret visible right after a move.
  blinkStart_ = Time::timeAsDouble();
}

// Changes only the given copy and the indices; the caller must Commit. With "hello", anchor 1 and
// caret 4, it leaves "ho" and the caret at 1.
void InputField::EraseSelection(std::u32string& chars) {
  const size_t from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
  chars.erase(from, to - from);
  caret_ = anchor_ = from;
}

void InputField::Insert(const std::u32string& typed) {
  std::u32string chars = DecodeUtf8(text);
  for (char32_t c : typed) {
    // Each character is tried on a copy, so a refused one leaves the selection and text as they
    // were. The first accepted one replaces the selection; later ones follow it.
    std::u32string next = chars;
    const size_t caretBefore = caret_, anchorBefore = anchor_;
    if (caret_ != anchor_) EraseSelection(next);
    if (!Accepts(next, caret_, c)) {
      caret_ = caretBefore;
      anchor_ = anchorBefore;
      continue;
    }
    next.insert(caret_, 1, c);
    ++caret_;
    anchor_ = caret_;
    chars = next;
    Commit(chars);
  }
}

void InputField::ActivateInputField() {
  if (focused_ || !IsInteractable()) return;
  // Set before SetSelected, which calls OnSelect and so comes back here; the guard above then
  // stops the second pass.
  focused_ = true;
  const size_t size = DecodeUtf8(text).size();
  caret_ = anchor_ = size;
  blinkStart_ = Time::timeAsDouble();
  if (EventSystem* events = EventSystem::current()) events->SetSelected(this);
  const RectTransform* rt = GetComponent<RectTransform>();
  TextInputDevice::Current().Start(rt ? rt->screenRect() : Rect{});
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before onEndEdit so a listener that ends editing again does nothing. The event
  // system's selection is not touched, so the field can stay selected without being edited.
  focused_ = false;
  anchor_ = caret_;
  TextInputDevice::Current().Stop();
  onEndEdit.Invoke(text);
}

void InputField::OnSelect() { ActivateInputField(); }

void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::OnPointerDown(const PointerEventData& data) {
  Selectable::OnPointerDown(data);
  // A press on a field that is still selected after enter brings no OnSelect, so editing restarts
  // here. It stays unfocused when not interactable.
  if (!focused_) {
    ActivateInputField();
    if (!focused_) return;
  }
  if (Text* t = textComponent.get()) MoveCaret(t->IndexAt(data.position), false);
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  if (!focused_) return;
  // Switched off while editing: the edit just stops, no notification.
  focused_ = false;
  TextInputDevice::Current().Stop();
}

void InputField::Update() {
  if (!focused_) return;
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  const size_t size = DecodeUtf8(text).size();
  // `text` is public and may have become shorter since the last frame, which would leave the
  // indices past its end.
  caret_ = std::min(caret_, size);
  anchor_ = std::min(anchor_, size);
  if (!UiInput().inputString().empty()) Insert(DecodeUtf8(UiInput().inputString()));

  const bool shift = UiInput().GetKey("left shift") || UiInput().GetKey("right shift");
  const bool ctrl = UiInput().GetKey("left ctrl") || UiInput().GetKey("right ctrl") || UiInput().GetKey("left cmd") ||
                    UiInput().GetKey("right cmd");
  // Decoded again because Insert may have changed the text above.
  std::u32string chars = DecodeUtf8(text);
  if (UiInput().GetKeyDown("backspace")) {
    if (caret_ != anchor_) {
      EraseSelection(chars);
    } else if (caret_ > 0) {
      chars.erase(caret_ - 1, 1);
      anchor_ = --caret_;
    }
    // Backspace at the start changes nothing, so no notification is sent.
    if (EncodeUtf8(chars) != text) Commit(chars);
  }
  if (UiInput().GetKeyDown("delete")) {
    if (caret_ != anchor_) EraseSelection(chars);
    else if (caret_ < chars.size()) chars.erase(caret_, 1);
    if (EncodeUtf8(chars) != text) Commit(chars);
  }
  // Without shift, a selection collapses to its edge instead of stepping: with 1 to 4 selected,
  // left goes to 1 and right to 4.
  if (UiInput().GetKeyDown("left"))
    MoveCaret(caret_ != anchor_ && !shift ? std::min(caret_, anchor_) : caret_ > 0 ? caret_ - 1 : 0, shift);
  if (UiInput().GetKeyDown("right"))
    MoveCaret(caret_ != anchor_ && !shift ? std::max(caret_, anchor_) : std::min(caret_ + 1, chars.size()), shift);
  if (UiInput().GetKeyDown("home")) MoveCaret(0, shift);
  if (UiInput().GetKeyDown("end")) MoveCaret(chars.size(), shift);
  if (ctrl && UiInput().GetKeyDown("a")) Select(0, chars.size());
  // Comes last so that onEndEdit receives the text with this frame's typing and deletions.
  if (UiInput().GetKeyDown("return") || UiInput().GetKeyDown("enter")) DeactivateInputField();
}

void InputField::Refresh() {
  if (Text* t = textComponent.get()) t->text = displayText();
  // Tests the stored text, so the placeholder stays visible in a focused field until something is
  // typed.
  if (Graphic* p = placeholder.get()) p->SetEnabled(text.empty());
}

void InputField::PaintCaret(UiPaint& paint) {
  Text* t = textComponent.get();
  if (!focused_ || !t || !t->rectTransform()) return;
  const float lineHeight = t->lineHeightPixels();
  if (caret_ != anchor_) {
    const Vector2 a = t->CaretPosition(std::min(caret_, anchor_)), b = t->CaretPosition(std::max(caret_, anchor_));
    // One rectangle can cover the span only when both ends lie on the same line, here within half
    // a pixel.
    if (std::abs(a.y - b.y) < 0.5f) paint.FillRect({a, {b.x - a.x, lineHeight}}, selectionColor);
  }
  // The rate is in blinks per second: 0.85 gives a period of about 1.18 s, with the caret shown
  // for the first 0.59 s. A rate of zero or less keeps it steadily visible.
  const double period = caretBlinkRate > 0 ? 1.0 / caretBlinkRate : 0;
  const bool shown = period <= 0 || std::fmod(Time::timeAsDouble() - blinkStart_, period) < period / 2;
  if (!shown) return;
  const Vector2 at = t->CaretPosition(caret_);
  paint.FillRect({{at.x - caretWidth / 2, at.y}, {caretWidth, lineHeight}}, caretColor);
}

}  // namespace engine
