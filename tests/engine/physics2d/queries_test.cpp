/*
 * Checks rays, box casts and point lookups against two unit boxes centred at x = 0 and x = 4. No
 * frame is run first, so colliders must be open to queries as soon as they are added.
 */
#include "engine/physics2d/physics2d.h"
#include "tests/engine/physics2d/physics_fixture.h"

using namespace engine;

namespace vantor::testing {
namespace {

class QueryTest : public PhysicsTest {};

TEST_F(QueryTest, RaysAndBoxCastsFindTheNearestCollider) {
  GameObject& nearBox = Object("Near", {0, 0});
  nearBox.AddComponent<BoxCollider2D>();
  GameObject& farBox = Object("Far", {4, 0});
  farBox.AddComponent<BoxCollider2D>();

  // The direction has length 2, yet the distance comes out as 4.5, from -5 to the face at -0.5: it
  // is measured in world units, not in multiples of the direction.
  const RaycastHit2D ray = Physics2D::Raycast({-5, 0}, {2, 0});
  ASSERT_TRUE(ray);
  EXPECT_EQ(&ray.collider->gameObject(), &nearBox);
  EXPECT_NEAR(ray.point.x, -0.5f, 1e-4f);
  EXPECT_NEAR(ray.normal.x, -1, 1e-4f);
  EXPECT_NEAR(ray.distance, 4.5f, 1e-4f);
  EXPECT_FALSE(Physics2D::Raycast({-5, 0}, {1, 0}, 4));  // too short
  EXPECT_FALSE(Physics2D::Raycast({-5, 0}, {0, 0}));     // no direction
  EXPECT_FALSE(Physics2D::Raycast({-5, 2}, {1, 0}));     // passes above
  EXPECT_EQ(&Physics2D::Raycast({10, 0}, {-1, 0}).collider->gameObject(), &farBox);

  // The cast box reaches down to 0.3, below the target's top at 0.5, and its front face travels
  // from -4.5 to -0.5. Raised to 1.1 below, it reaches only to 0.6 and misses.
  const RaycastHit2D cast = Physics2D::BoxCast({-5, 0.8f}, {1, 1}, 0, {1, 0});
  ASSERT_TRUE(cast);
  EXPECT_EQ(&cast.collider->gameObject(), &nearBox);
  EXPECT_NEAR(cast.distance, 4.0f, 0.02f);
  EXPECT_NEAR(cast.normal.x, -1, 1e-3f);
  EXPECT_FALSE(Physics2D::BoxCast({-5, 1.1f}, {1, 1}, 0, {1, 0}));
  EXPECT_FLOAT_EQ(Physics2D::BoxCast({0.2f, 0}, {1, 1}, 45, {0, 1}).distance, 0);  // overlapping at the start

  EXPECT_EQ(Physics2D::OverlapPoint({4.4f, 0.4f}), farBox.GetComponent<BoxCollider2D>());
  EXPECT_EQ(Physics2D::OverlapPoint({2, 0}), nullptr);
}

}  // namespace
}  // namespace vantor::testing
