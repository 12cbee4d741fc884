#pragma once

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input_event.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace vantor::testing {

/// A harness with helpers to build UI in code and to move and press the
/// pointer in screen pixels (origin bottom-left; the screen is 1920 x 1080).
class UiFixture : public ::testing::Test {
 protected:
  engine::GameObject& MakeCanvas(const std::string& name = "Canvas") {
    engine::GameObject& go = h.Create(name);
    go.AddComponent<engine::RectTransform>();
    go.AddComponent<engine::Canvas>();
    return go;
  }
  /// An element anchored at its parent's bottom-left corner, covering
  /// [min, min + size] of the parent, with a plain image.
  engine::GameObject& Element(const std::string& name, engine::GameObject& parent, engine::Vector2 min,
                              engine::Vector2 size) {
    engine::GameObject& go = h.Create(name);
    go.transform().SetParent(&parent.transform());
    auto& rt = go.AddComponent<engine::RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.anchoredPosition = min;
    rt.sizeDelta = size;
    go.AddComponent<engine::UiImage>();
    return go;
  }
  void MoveTo(engine::Vector2 screen) {
    h.app().input().Queue({engine::InputEvent::Kind::PointerMove, {}, 0, screen, true, {}});
    h.Frames(1);
  }
  /// Down at a screen point in one frame, up (where the pointer then is) in the next.
  void Click(engine::Vector2 screen) {
    h.app().input().Queue({engine::InputEvent::Kind::PointerDown, {}, 0, screen, true, {}});
    h.Frames(1);
    h.app().input().Queue({engine::InputEvent::Kind::PointerUp, {}, 0, screen, true, {}});
    h.Frames(1);
  }
  void Type(const std::string& text) {
    engine::InputEvent e{engine::InputEvent::Kind::Text, {}, 0, {0, 0}, false, {}};
    e.text = text;
    h.app().input().Queue(e);
    h.Frames(1);
  }
  /// Draws the frame now and reads it back.
  engine::Image Frame() {
    auto* render = h.runtime().GetSystem<engine::RenderSystem>();
    render->DrawNow(h.runtime());
    engine::Image image;
    EXPECT_TRUE(render->ReadFrame(image));
    return image;
  }
  /// The pixel at a screen point (origin bottom-left).
  static std::array<int, 4> PixelAt(const engine::Image& image, int x, int y) {
    const std::uint8_t* p = image.At(x, image.height - 1 - y);
    return {p[0], p[1], p[2], p[3]};
  }

  Harness h;
};

}  // namespace vantor::testing
