/*
 * Fills the panel's labels and keeps the panel at the pointer. SetText writes the labels first and
 * then measures them to decide on the width limit; Update moves the panel every frame.
 */
#include "game/ui/tooltip.h"

#include "engine/core/game_object.h"
#include "engine/core/screen_view.h"
#include "engine/input/input.h"
#include "engine/render/glyph_mesh.h"

namespace {
/// Characters, not bytes: an accented letter counts once.
size_t Length(const std::string& text) { return engine::DecodeUtf8(text).size(); }
}  // namespace

void Tooltip::Awake() { rectTransform = GetComponent<engine::RectTransform>(); }

void Tooltip::SetText(const std::string& content, const std::string& header) {
  if (engine::Text* h = headerField.get()) {
    if (header.empty()) {
      h->gameObject().SetActive(false);
    } else {
      h->gameObject().SetActive(true);
      h->text = header;
    }
  }
  if (engine::Text* c = contentField.get()) c->text = content;
  if (engine::LayoutElement* e = layoutElement.get()) {
    // A negative limit counts as 0; cast straight to size_t it would become huge, and the width
    // limit would not switch on.
    const size_t limit = characterWrapLimit < 0 ? 0 : static_cast<size_t>(characterWrapLimit);
    const size_t headerLength = headerField ? Length(headerField->text) : 0;
    const size_t contentLength = contentField ? Length(contentField->text) : 0;
    // The comparison is strict: with a limit of 80, a text of 80 characters leaves the element off
    // and 81 turn it on.
    e->SetEnabled(headerLength > limit || contentLength > limit);
  }
}

void Tooltip::Update() {
  engine::RectTransform* rt = rectTransform.get();
  if (!rt) return;
  const engine::Vector3 pointer = engine::Input::mousePosition();
  const engine::Vector2 screen = engine::ScreenView::Current().ScreenSize();
  // The pivot is the pointer's place as a fraction of the screen: at x = 1440 on a width of 1920
  // it is 0.75, so three quarters of the panel lie left of the pointer.
  rt->pivot = {pointer.x / screen.x, pointer.y / screen.y};
  rt->SetPosition({pointer.x, pointer.y, 0});
}
