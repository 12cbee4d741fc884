#include "engine/physics2d/sprite_outline.h"
#include "engine/physics2d/polygon_collider2d.h"
#include "tests/engine/physics2d/physics_fixture.h"

#include <cmath>

using namespace engine;

namespace vantor::testing {
namespace {

/// Opaque discs on a transparent image; centres and radii in pixels.
SpriteImage Discs(int w, int hgt, std::vector<std::tuple<float, float, float>> discs, float ppu = 100) {
  SpriteImage image;
  image.width = w;
  image.height = hgt;
  image.pixelsPerUnit = ppu;
  image.rgba.assign(static_cast<size_t>(w) * hgt * 4, 0);
  for (int y = 0; y < hgt; ++y)
    for (int x = 0; x < w; ++x)
      for (auto [cx, cy, r] : discs)
        if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) <= r) image.rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] = 255;
  return image;
}

float Area(const std::vector<Polygon2D>& polys) {
  float a = 0;
  for (const auto& p : polys) a += SignedArea(p);
  return a;
}

TEST(SpriteOutline, ACircleTracesToItsAreaInConvexPieces) {
  const float r = 60;
  const SpriteImage image = Discs(128, 128, {{64, 64, r}});
  const auto outlines = TraceOutlines(image);
  ASSERT_EQ(outlines.size(), 1u);
  const float circle = mathf::kPi * (r / 100) * (r / 100);
  EXPECT_NEAR(Area(outlines), circle, circle * 0.03f);
  EXPECT_LT(outlines[0].size(), 80u);  // simplified, not a staircase

  std::vector<Polygon2D> pieces;
  std::string error;
  ASSERT_TRUE(DecomposeConvex(outlines[0], pieces, error)) << error;
  EXPECT_NEAR(Area(pieces), Area(outlines), 1e-3f);
  for (const auto& p : pieces) EXPECT_LE(p.size(), static_cast<size_t>(b2_maxPolygonVertices));
}

TEST(SpriteOutline, IslandsGiveOneOutlineEachAndThePivotPlacesThem) {
  SpriteImage image = Discs(200, 100, {{50, 50, 30}, {150, 50, 30}});
  image.pivot = {0, 0};
  const auto outlines = TraceOutlines(image);
  ASSERT_EQ(outlines.size(), 2u);
  for (const auto& o : outlines) {
    Vector2 c{0, 0};
    for (Vector2 p : o) c += p;
    c /= static_cast<float>(o.size());
    EXPECT_NEAR(c.y, 0.5f, 0.05f);
    EXPECT_TRUE(std::fabs(c.x - 0.5f) < 0.05f || std::fabs(c.x - 1.5f) < 0.05f) << c.x;
  }
  EXPECT_TRUE(TraceOutlines(Discs(16, 16, {})).empty());
}

TEST(ConvexDecomposition, ConcaveOutlinesSplitAndKeepTheirArea) {
  const Polygon2D lShape = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};
  const Polygon2D clockwise(lShape.rbegin(), lShape.rend());
  for (const Polygon2D& poly : {lShape, clockwise}) {
    std::vector<Polygon2D> pieces;
    std::string error;
    ASSERT_TRUE(DecomposeConvex(poly, pieces, error));
    EXPECT_GE(pieces.size(), 2u);
    EXPECT_NEAR(Area(pieces), 5.0f, 1e-4f);
  }
}

class SpriteColliderTest : public PhysicsTest {
 protected:
  void TearDown() override { PolygonCollider2D::SetSpriteSource(nullptr); }
};

TEST_F(SpriteColliderTest, APolygonFromTheSpriteOutlineHasTheCirclesArea) {
  auto image = std::make_shared<SpriteImage>(Discs(128, 128, {{64, 64, 60}}));
  PolygonCollider2D::SetSpriteSource([image](const GameObject& go) -> std::shared_ptr<const SpriteImage> {
    return go.name == "Rock" ? image : nullptr;
  });
  GameObject& rock = Object("Rock", {0, 0});
  rock.transform().SetLocalScale({2, 2, 1});
  auto& poly = rock.AddComponent<PolygonCollider2D>();  // no points: the sprite's outline
  const float circle = mathf::kPi * 1.2f * 1.2f;
  EXPECT_NEAR(poly.ShapeArea(), circle, circle * 0.03f);
  EXPECT_GE(poly.fixtures().size(), 2u);
  EXPECT_TRUE(poly.OverlapPoint({1.1f, 0}));
  EXPECT_FALSE(poly.OverlapPoint({1.1f, 1.1f}));

  GameObject& bare = Object("Bare", {5, 0});
  bare.AddComponent<PolygonCollider2D>();
  EXPECT_TRUE(h.log.Contains(LogLevel::Error,
                             "PolygonCollider2D on \"Bare\": the polygon has no points and no sprite to trace; the "
                             "collider is skipped"));
}

}  // namespace
}  // namespace vantor::testing
