/*
 * Draws disc images in memory, traces them into outlines and splits outlines into convex pieces,
 * judging the results mostly by area rather than by exact corner lists. The plain tests call the
 * tracing, splitting and cleaning functions directly on such data. The fixture tests go through
 * PolygonCollider2D instead, which asks a statically set source function for an object's image, so
 * that function has to be cleared after each test. Polygon cleaning is held to a stricter rule: it
 * must match a slower reference version kept here point for point.
 */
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
  // Everything starts at zero, colour and alpha alike; the discs below write only the alpha byte,
  // at offset 3 of a pixel's four.
  image.rgba.assign(static_cast<size_t>(w) * hgt * 4, 0);
  for (int y = 0; y < hgt; ++y)
    for (int x = 0; x < w; ++x)
      for (auto [cx, cy, r] : discs)
        if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) <= r) image.rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] = 255;
  return image;
}

float Area(const std::vector<Polygon2D>& polys) {
  float a = 0;
  // Areas are signed, so polygons of opposite winding would cancel out. Comparing with a positive
  // number therefore checks the winding of the sum as well as its size.
  for (const auto& p : polys) a += SignedArea(p);
  return a;
}

TEST(SpriteOutline, ACircleTracesToItsAreaInConvexPieces) {
  const float r = 60;
  const SpriteImage image = Discs(128, 128, {{64, 64, r}});
  const auto outlines = TraceOutlines(image);
  ASSERT_EQ(outlines.size(), 1u);
  // Pixels become units here: 60 pixels at 100 per unit is a radius of 0.6, an area of about
  // 1.131, and the 3% tolerance allows about 0.034 for the pixel steps.
  const float circle = mathf::kPi * (r / 100) * (r / 100);
  EXPECT_NEAR(Area(outlines), circle, circle * 0.03f);
  EXPECT_LT(outlines[0].size(), 80u);  // simplified, not a staircase

  std::vector<Polygon2D> pieces;
  std::string error;
  ASSERT_TRUE(DecomposeConvex(outlines[0], pieces, error)) << error;
  EXPECT_NEAR(Area(pieces), Area(outlines), 1e-3f);
  // A convex piece with more corners than Box2D's limit could not become a single polygon shape,
  // so being convex is not enough.
  for (const auto& p : pieces) EXPECT_LE(p.size(), static_cast<size_t>(b2_maxPolygonVertices));
}

TEST(SpriteOutline, IslandsGiveOneOutlineEachAndThePivotPlacesThem) {
  SpriteImage image = Discs(200, 100, {{50, 50, 30}, {150, 50, 30}});
  // With the pivot at zero, positions count from the image's corner, so the disc centres at x 50
  // and 150 land at 0.5 and 1.5 units, both with y at 0.5.
  image.pivot = {0, 0};
  const auto outlines = TraceOutlines(image);
  ASSERT_EQ(outlines.size(), 2u);
  for (const auto& o : outlines) {
    Vector2 c{0, 0};
    for (Vector2 p : o) c += p;
    c /= static_cast<float>(o.size());
    EXPECT_NEAR(c.y, 0.5f, 0.05f);
    // The order of the outlines is left open, so either centre is accepted for each.
    EXPECT_TRUE(std::fabs(c.x - 0.5f) < 0.05f || std::fabs(c.x - 1.5f) < 0.05f) << c.x;
  }
  EXPECT_TRUE(TraceOutlines(Discs(16, 16, {})).empty());
}

TEST(ConvexDecomposition, ConcaveOutlinesSplitAndKeepTheirArea) {
  const Polygon2D lShape = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};
  // The same corners in reverse order. Both windings must give pieces whose signed areas add up to
  // +5 (3 x 1 for the foot and 1 x 2 for the upright), so a reversed input must not flip the sign.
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
  // The source is static and would outlive the test, along with whatever its lambda captured,
  // including a reference to a local variable in one test below.
  void TearDown() override { PolygonCollider2D::SetSpriteSource(nullptr); }
};

/// CleanPolygon as first written: one erase per dropped point. Stored shapes (and so every
/// stored level solution) depend on its exact output, which the linear version must keep.
Polygon2D CleanPolygonByErasing(const Polygon2D& polygon, float weld) {
  Polygon2D out;
  for (Vector2 p : polygon) {
    // Non-finite points go first: a comparison with NaN is false, so the weld test would let one
    // through and it would then spoil the distances of its neighbours.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    if (!out.empty() && glm::distance(out.back(), p) < weld) continue;
    out.push_back(p);
  }
  while (out.size() > 1 && glm::distance(out.front(), out.back()) < weld) out.pop_back();
  bool changed = true;
  while (changed && out.size() >= 3) {
    changed = false;
    // The index still advances after an erase, so the point that slid into the gap is skipped
    // until the next pass. This order decides which points survive: for (0,0), (1,0), (2,0) the
    // first point goes and the loop stops at two, leaving (1,0) and (2,0).
    for (size_t i = 0; i < out.size() && out.size() >= 3; ++i) {
      const Vector2 a = out[(i + out.size() - 1) % out.size()], b = out[i], c = out[(i + 1) % out.size()];
      const float len = glm::distance(a, c);
      // The cross product equals the length of a-c times the distance of b from that line, so b is
      // dropped when it lies within weld of the line. The inner max keeps the limit from shrinking
      // to nothing when a and c nearly coincide.
      if (std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) <= weld * std::max(len, weld)) {
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
      }
    }
  }
  return out;
}

TEST(ConvexDecomposition, CleaningGivesExactlyWhatErasingPointByPointGave) {
  std::vector<Polygon2D> cases = {
      {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}},  // straight runs
      {{0, 0}, {1, 0}, {2, 0}},                                                          // all on one line
      {{0, 0}, {0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}},                          // repeated points
      {{0, 0}, {1, 0}, {0.5f, 1e-7f}},                                                   // a sliver
  };
  // Staircases as an outline tracer gives them: pixel corners along wavy edges.
  std::uint32_t state = 12345;
  // A fixed seed and wrapping unsigned arithmetic give the same cases on each run. The shift keeps
  // the upper half, because the low bits of such a generator repeat after short periods.
  const auto next = [&state] { return (state = state * 1664525u + 1013904223u) >> 16; };
  for (int k = 0; k < 40; ++k) {
    Polygon2D loop;
    int x = 0, y = 0;
    const int width = 20 + static_cast<int>(next() % 400);
    for (; x < width; ++x) {
      loop.push_back({static_cast<float>(x), static_cast<float>(y)});
      // About one column in three steps up or down, adding a second point at the same x; the flat
      // columns between them give the runs of collinear points that cleaning has to remove.
      if (next() % 3 == 0) {
        y += next() % 2 ? 1 : -1;
        loop.push_back({static_cast<float>(x), static_cast<float>(y)});
      }
    }
    // The loop is closed by a right side 30 high, a straight top and the left edge. That edge
    // stops at y = 1 because (0, 0) was already the first point.
    for (int top = y + 30; y < top; ++y) loop.push_back({static_cast<float>(x), static_cast<float>(y)});
    for (; x > 0; --x) loop.push_back({static_cast<float>(x), static_cast<float>(y)});
    for (; y > 0; --y) loop.push_back({0, static_cast<float>(y)});
    cases.push_back(loop);
  }
  for (size_t i = 0; i < cases.size(); ++i)
    for (float weld : {1e-3f, 1e-5f}) {
      const Polygon2D expected = CleanPolygonByErasing(cases[i], weld), got = CleanPolygon(cases[i], weld);
      ASSERT_EQ(got.size(), expected.size()) << "case " << i;
      // Exact equality, not nearness: a result that differs only in which point of a straight run
      // it kept, or in where the list starts, fails.
      for (size_t p = 0; p < got.size(); ++p) ASSERT_TRUE(got[p] == expected[p]) << "case " << i << ", point " << p;
    }
}

TEST_F(SpriteColliderTest, APolygonFromTheSpriteOutlineHasTheCirclesArea) {
  auto image = std::make_shared<SpriteImage>(Discs(128, 128, {{64, 64, 60}}));
  PolygonCollider2D::SetSpriteSource([image](const GameObject& go) -> std::shared_ptr<const SpriteImage> {
    return go.name == "Rock" ? image : nullptr;
  });
  GameObject& rock = Object("Rock", {0, 0});
  rock.transform().SetLocalScale({2, 2, 1});
  auto& poly = rock.AddComponent<PolygonCollider2D>();  // no points: the sprite's outline
  const float circle = mathf::kPi * 1.2f * 1.2f;
  // The object's scale counts: 0.6 units times 2 is the radius 1.2. The test point (1.1, 1.1) is
  // about 1.56 from the centre, outside the circle but inside its bounding square, so a box shape
  // would be caught.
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

TEST_F(SpriteColliderTest, AnOutlineTracedOnceIsTakenFromMemoryByLaterCopiesOfThePixels) {
  auto memo = std::make_shared<TracedOutlines>();
  auto current = std::make_shared<SpriteImage>(Discs(128, 128, {{64, 64, 60}}));
  current->traced = memo;
  PolygonCollider2D::SetSpriteSource(
      [&current](const GameObject&) -> std::shared_ptr<const SpriteImage> { return current; });
  auto& first = Object("First", {0, 0}).AddComponent<PolygonCollider2D>();
  const float circle = mathf::kPi * 0.6f * 0.6f;
  EXPECT_NEAR(first.ShapeArea(), circle, circle * 0.03f);
  ASSERT_TRUE(memo->paths.has_value()) << "the trace is remembered";
  EXPECT_FALSE(memo->paths->empty());

  // A later copy of the same pixels shares the memory: what it holds is used, not a new trace.
  EXPECT_TRUE(memo->pieces.has_value()) << "so are its convex pieces";
  // A unit square is planted in place of the circle. Its area of 1.0 differs from the circle's
  // 1.13, so the next collider's area tells whether the memory or a new trace was used. The stored
  // pieces still describe the circle and are cleared with it.
  memo->paths = std::vector<Polygon2D>{{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}};
  memo->pieces.reset();
  // The copy is a new object with the same traced pointer, so the memory has to be found through
  // that pointer and not by the image's address.
  current = std::make_shared<SpriteImage>(*current);
  auto& second = Object("Second", {5, 0}).AddComponent<PolygonCollider2D>();
  EXPECT_NEAR(second.ShapeArea(), 1.0f, 1e-4f);

  // Pixels without a memory are traced every time.
  current = std::make_shared<SpriteImage>(Discs(128, 128, {{64, 64, 60}}));
  auto& third = Object("Third", {10, 0}).AddComponent<PolygonCollider2D>();
  EXPECT_NEAR(third.ShapeArea(), circle, circle * 0.03f);
}

}  // namespace
}  // namespace vantor::testing
