/*
 * Renders text labels and checks the glyph mesh and the frame together: vertices come in fours,
 * the anchor shifts them, and edits to them reach the picture through UpdateVertexData until
 * ForceMeshUpdate lays them out again. The frame is judged by counting bright pixels in bands of
 * rows, so the tests do not depend on exact glyph shapes.
 */
#include "tests/engine/render/render_fixture.h"

#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"

namespace vantor::testing {
namespace {

/// Bright pixels in the band of rows [top, bottom) of the frame.
int BrightRows(const engine::Image& image, int top, int bottom) {
  // Looks at red alone and at every second column, so the count is about half of the bright pixels
  // in the band.
  int count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < image.width; x += 2)
      if (image.At(x, y)[0] > 128) ++count;
  return count;
}

class TextFixture : public RenderFixture {
 protected:
  engine::TextMesh& Label(const std::string& text) {
    engine::GameObject& go = h.Create("label");
    auto& tm = go.AddComponent<engine::TextMesh>();
    tm.text = text;
    tm.fontSize = 64;
    go.AddComponent<engine::MeshRenderer>();
    return tm;
  }
};

TEST_F(TextFixture, FourVerticesPerVisibleCharacter) {
  struct Case {
    const char* text;
    int visible;
  };
  // Characters are counted, not bytes: the last case takes five bytes of UTF-8 for three letters,
  // so it expects 12 vertices. The line break adds none, which leaves 3 + 5 = 8 in the two-line
  // case.
  for (const Case c : {Case{"Vantor", 6}, Case{"a b\tc", 3}, Case{"two\nlines", 8}, Case{"", 0}, Case{"   ", 0},
                       Case{"\xC3\xA9t\xC3\xA9", 3}}) {
    engine::TextMesh& tm = Label(c.text);
    const engine::GlyphMesh& mesh = tm.textInfo();
    EXPECT_EQ(mesh.vertices.size(), static_cast<size_t>(4 * c.visible)) << c.text;
    EXPECT_EQ(mesh.uvs.size(), mesh.vertices.size()) << c.text;
    int visible = 0;
    for (const engine::GlyphCharacter& ch : mesh.characters)
      if (ch.isVisible) {
        EXPECT_EQ(ch.vertexIndex, 4 * visible) << c.text;
        ++visible;
      }
    EXPECT_EQ(visible, c.visible) << c.text;
  }
}

TEST_F(TextFixture, AnchorPlacesTheTextAroundTheOrigin) {
  engine::TextMesh& tm = Label("Hello");
  tm.anchor = engine::TextAnchor::MiddleCenter;
  const auto bounds = [&] {
    float lo = 1e9f, hi = -1e9f;
    for (const auto& v : tm.textInfo().vertices) lo = std::min(lo, v.x), hi = std::max(hi, v.x);
    return std::pair{lo, hi};
  };
  const auto [l, r] = bounds();
  // Ends at equal distances either side of 0 add up to 0; the slack allows for uneven margins of
  // the letters.
  EXPECT_NEAR(l + r, 0, 8);  // centred
  tm.anchor = engine::TextAnchor::UpperLeft;
  EXPECT_NEAR(bounds().first, 0, 4);
}

TEST_F(TextFixture, MovedVerticesShowInTheImageUntilTheMeshIsRebuilt) {
  engine::TextMesh& tm = Label("WWWW");
  const engine::Image rest = Frame();
  // The label is centred on the origin: about rows 505..575 of 1080.
  const int middle = BrightRows(rest, 480, 600), high = BrightRows(rest, 200, 400);
  EXPECT_GT(middle, 200);
  EXPECT_EQ(high, 0);

  engine::GlyphMesh& mesh = tm.textInfo();
  for (auto& v : mesh.vertices) v.y += 250;  // 2.5 world units up
  const engine::Image unchanged = Frame();
  EXPECT_EQ(BrightRows(unchanged, 200, 400), 0);  // not yet written back
  tm.UpdateVertexData();
  const engine::Image moved = Frame();
  EXPECT_GT(BrightRows(moved, 200, 400), 200);
  EXPECT_EQ(BrightRows(moved, 480, 600), 0);

  tm.ForceMeshUpdate();  // back to the rest positions
  EXPECT_EQ(BrightRows(Frame(), 200, 400), 0);
}

TEST_F(TextFixture, AMissingFontIsOneWarningAndDrawsNothing) {
  engine::TextMesh& tm = Label("x");
  tm.font = "fonts/none.ttf";
  EXPECT_TRUE(tm.textInfo().vertices.empty());
  Frame();
  // The label is read by textInfo() and then drawn by Frame(), yet one warning is logged.
  EXPECT_EQ(h.log.At(engine::LogLevel::Warning).size(), 1u);
}

}  // namespace
}  // namespace vantor::testing
