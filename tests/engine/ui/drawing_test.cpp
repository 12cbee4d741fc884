/*
 * Renders whole frames and reads pixels back to check what the UI puts on screen. The fixture sets
 * up a camera with a black background, each test builds a canvas with elements on it, and the
 * frame is compared at chosen points. Positions are in screen pixels with y running upwards from
 * the bottom.
 */
#include "tests/engine/ui/ui_fixture.h"

#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"

namespace vantor::testing {
namespace {

class UiDrawingTest : public UiFixture {
 protected:
  // The black background makes an undrawn pixel read as 0, 0, 0, which the tests use to recognise
  // empty places.
  UiDrawingTest() {
    engine::GameObject& cam = h.Create("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<engine::Camera>().backgroundColor = engine::Color::Black();
  }
  // Compares red, green and blue with a tolerance of 3 steps out of 255 and leaves alpha out.
  static bool Near(std::array<int, 4> got, std::array<int, 3> want) {
    for (size_t i = 0; i < 3; ++i)
      if (std::abs(got[i] - want[i]) > 3) return false;
    return true;
  }
};

TEST_F(UiDrawingTest, AnImageIsDrawnUpToItsFillAmount) {
  engine::GameObject& canvas = MakeCanvas();
  auto& bar = *Element("Bar", canvas, {100, 100}, {400, 50}).GetComponent<engine::UiImage>();
  bar.color = {1, 0, 0, 1};
  struct Case {
    engine::FillMethod method;
    int origin;
    float amount;
    int filledX, filledY, emptyX, emptyY;  // a pixel inside the filled part, one outside it
  };
  // The bar spans x 100 to 500 and y 100 to 150. A quarter from origin 0 fills x 100 to 200, so
  // 190 is red and 210 is black; from origin 1 it fills 400 to 500. Half vertically ends at y 125.
  // In the full case the empty pixel, 505, lies past the bar itself.
  for (const Case c : {Case{engine::FillMethod::Horizontal, 0, 0.25f, 190, 125, 210, 125},
                       Case{engine::FillMethod::Horizontal, 1, 0.25f, 410, 125, 390, 125},
                       Case{engine::FillMethod::Vertical, 0, 0.5f, 300, 120, 300, 130},
                       Case{engine::FillMethod::Horizontal, 0, 1.0f, 495, 125, 505, 125}}) {
    bar.fillMethod = c.method;
    bar.fillOrigin = c.origin;
    bar.SetFillAmount(c.amount);
    const engine::Image frame = Frame();
    EXPECT_TRUE(Near(PixelAt(frame, c.filledX, c.filledY), {255, 0, 0})) << c.amount << " at " << c.filledX;
    EXPECT_TRUE(Near(PixelAt(frame, c.emptyX, c.emptyY), {0, 0, 0})) << c.amount << " at " << c.emptyX;
  }
  bar.SetFillAmount(1.7f);
  EXPECT_FLOAT_EQ(bar.fillAmount(), 1) << "clamped";
  bar.SetFillAmount(-2);
  EXPECT_FLOAT_EQ(bar.fillAmount(), 0);
}

TEST_F(UiDrawingTest, TheUiIsDrawnOverTheWorld) {
  // A white sprite filling the middle of the screen, and a blue panel over part of it.
  engine::Image white(100, 100);
  // Sets the alpha bytes too, so the sprite is opaque as well as white.
  std::fill(white.rgba.begin(), white.rgba.end(), 255);
  engine::GameObject& world = h.Create("World");
  auto& sprite = world.AddComponent<engine::SpriteRenderer>();
  sprite.sprite = engine::Sprite::FromImage(white, 50);  // 2 x 2 units
  // Even a sprite in the foreground layer has to stay under the UI.
  sprite.sortingLayer = engine::SortingLayer::Foreground;
  engine::GameObject& canvas = MakeCanvas();
  // Covers x 960 to 1160 and y 540 to 740, so (1000, 600) is on the panel and (900, 500) is left
  // of and below it.
  Element("Panel", canvas, {960, 540}, {200, 200}).GetComponent<engine::UiImage>()->color = {0, 0, 1, 1};
  const engine::Image frame = Frame();
  EXPECT_TRUE(Near(PixelAt(frame, 1000, 600), {0, 0, 255})) << "the panel covers the sprite";
  EXPECT_TRUE(Near(PixelAt(frame, 900, 500), {255, 255, 255})) << "the sprite beside it";
}

TEST_F(UiDrawingTest, TextIsDrawnInItsColourInsideItsRectangle) {
  engine::GameObject& canvas = MakeCanvas();
  engine::GameObject& label = Element("Label", canvas, {100, 800}, {600, 100});
  // The element's own image is switched off so that the pixels counted come from the text.
  label.GetComponent<engine::UiImage>()->SetEnabled(false);
  auto& text = label.AddComponent<engine::Text>();
  text.text = "HHHH";
  text.fontSize = 80;
  text.color = {0, 1, 0, 1};
  const engine::Image frame = Frame();
  int green = 0, outside = 0;
  // Samples every second pixel both ways, a quarter of the frame, to keep the scan short.
  for (int y = 0; y < frame.height; y += 2)
    for (int x = 0; x < frame.width; x += 2) {
      const auto p = PixelAt(frame, x, y);
      // Skips the black background and the faint edges of the letters.
      if (p[1] < 128) continue;
      const bool inside = x >= 100 && x <= 700 && y >= 800 && y <= 900;
      (inside ? green : outside)++;
      EXPECT_LT(p[0], 60) << "green text";
    }
  // The lower bound proves that text was drawn at all; without it an empty frame would pass the
  // check on outside.
  EXPECT_GT(green, 200);
  EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace vantor::testing
