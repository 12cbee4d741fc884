/*
 * Checks playerScript, a projectile that is pulled back with the pointer and launched on release.
 * During the pull, dots parented to the player mark the predicted parabola at steps of 0.1 s. The
 * tests work out that parabola from the pull, forceFactor and gravity, then compare it with the
 * dots and with the flight. They also cover a release without any pull, a projectile with no dots,
 * and the return to the start on the space key.
 */
#include "game/launchers/player_script.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "game/game_types.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace engine;

namespace vantor::testing {
namespace {

std::string PlayerScene(int number) {
  // gravityScale is 0, so the projectile hangs still until it is launched. initPos repeats the
  // object's position, which is why the space key is expected to bring it back to (2, 1).
  return R"({ "name": "PlayerTest", "objects": [
    { "id": "camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [ { "type": "Camera", "orthographicSize": 5 } ] },
    { "id": "player", "position": [2, 1, 0], "components": [
      { "type": "Rigidbody2D", "gravityScale": 0, "angularDrag": 0 },
      { "type": "CircleCollider2D", "radius": 0.3 },
      { "type": "playerScript", "initPos": [2, 1, 0], "forceFactor": 3, "trajectoryDot": { "template": "PredictionDot" },
        "number": )" +
         std::to_string(number) + R"( } ] } ] })";
}

class PlayerScriptTest : public ::testing::Test {
 protected:
  // The three pointers refer to objects owned by the loaded scene, so they have to be fetched anew
  // after each load. The frame before that lets the script start.
  void Load(int number) {
    ASSERT_TRUE(h->LoadText(PlayerScene(number)));
    h->Frames(1);
    player = h->Find("player");
    script = player->GetComponent<playerScript>();
    body = player->GetComponent<Rigidbody2D>();
  }
  // Collects every child of the player, which works because the scene gives it no children besides
  // the dots.
  std::vector<GameObject*> Dots() const {
    std::vector<GameObject*> dots;
    for (Transform* child : player->transform().children()) dots.push_back(&child->gameObject());
    return dots;
  }

  std::unique_ptr<Harness> h = std::make_unique<Harness>(Harness::Options{"", game::Hooks(), 1});
  GameObject* player = nullptr;
  playerScript* script = nullptr;
  Rigidbody2D* body = nullptr;
};

TEST_F(PlayerScriptTest, DotIShowsWhereTheProjectileIsITenthsOfASecondAfterTheRelease) {
  Load(8);
  h->PointerDown({2, 1});
  h->Frames(1);
  h->PointerMove({0.5f, 0.2f});  // a pull of (-1.5, -0.8): the launch goes up and right
  h->Frames(1);
  const auto dots = Dots();
  ASSERT_EQ(dots.size(), 8u);
  const Vector2 g = Physics2D::gravity();
  for (size_t i = 0; i < dots.size(); ++i) {
    const float t = static_cast<float>(i) * 0.1f;
    // The launch velocity is the way back to the start, (1.5, 0.8), times the forceFactor of 3, so
    // (4.5, 2.4). The parabola begins at the release point: dot 5, at 0.5 s, has x = 0.5 + 4.5 *
    // 0.5 = 2.75.
    const Vector2 expected = Vector2(0.5f, 0.2f) + Vector2(1.5f, 0.8f) * 3.0f * t + 0.5f * g * t * t;
    const Vector3 p = dots[i]->transform().position();
    EXPECT_NEAR(p.x, expected.x, 1e-3f) << i;
    EXPECT_NEAR(p.y, expected.y, 1e-3f) << i;
    EXPECT_EQ(p.z, 0) << i;
  }
  EXPECT_NEAR(player->transform().position().x, 0.5f, 1e-3f);  // the projectile follows the pointer

  // Copied before the release, because the release removes the dots.
  const Vector3 dot5 = dots[5]->transform().position();
  h->PointerUp();
  h->Frames(1);
  EXPECT_TRUE(Dots().empty());
  EXPECT_NEAR(body->velocity().x, 4.5f, 1e-3f);
  // The launch turns gravity on; without it the flight would be a straight line and miss the
  // parabola.
  EXPECT_EQ(body->gravityScale(), 1);
  h->Seconds(0.5f);
  // The same parabola, give or take the integrator's lag.
  EXPECT_NEAR(player->transform().position().x, dot5.x, 0.1f);
  // The tolerance is wider in y, where gravity is summed up step by step; x moves at a constant
  // velocity.
  EXPECT_NEAR(player->transform().position().y, dot5.y, 0.15f);
}

TEST_F(PlayerScriptTest, AReleaseAtThePressPointLaunchesNothingAndTheDotsFallStraightDown) {
  Load(5);
  h->PointerDown({2, 1});
  h->Frames(2);
  // No pull, no launch velocity: the parabola is a free fall from the release point.
  const auto dots = Dots();
  ASSERT_EQ(dots.size(), 5u);
  const float g = Physics2D::gravity().y;
  for (size_t i = 0; i < dots.size(); ++i) {
    const float t = static_cast<float>(i) * 0.1f;
    EXPECT_NEAR(dots[i]->transform().position().x, 2, 1e-3f) << i;
    // With no launch velocity just the gravity term is left: dot 4, at 0.4 s, lies 0.08 times g
    // from the start.
    EXPECT_NEAR(dots[i]->transform().position().y, 1 + 0.5f * g * t * t, 1e-3f) << i;
  }
  // At time 0 the formula has to give back the release point itself.
  EXPECT_EQ(script->calculatePosition(0), Vector2(2, 1));
  h->PointerUp();
  h->Frames(1);
  EXPECT_EQ(body->velocity(), Vector2(0, 0));
  EXPECT_TRUE(Dots().empty());
}

TEST_F(PlayerScriptTest, WithNoDotsTheReleaseStillLaunchesAndSpaceBringsItBack) {
  Load(0);
  h->PointerDown({2, 1});
  h->Frames(1);
  // A pull of one unit to the left, so the launch velocity is 1 * 3 = 3 along x.
  h->PointerMove({1, 1});
  h->Frames(1);
  EXPECT_TRUE(Dots().empty());
  h->PointerUp();
  h->Frames(1);
  EXPECT_NEAR(body->velocity().x, 3, 1e-3f);
  h->Seconds(0.5f);
  // From x = 1 at 3 units a second the projectile is near 2.5 after half a second, clearly past
  // its start at 2.
  EXPECT_GT(player->transform().position().x, 2.2f);

  h->KeyDown("space");
  h->Frames(3);
  // Gravity has to be off again and the velocity gone, or the projectile would drift from its
  // start during these frames.
  EXPECT_EQ(body->gravityScale(), 0);
  EXPECT_EQ(body->velocity(), Vector2(0, 0));
  EXPECT_NEAR(player->transform().position().x, 2, 1e-3f);
  EXPECT_NEAR(player->transform().position().y, 1, 1e-3f);
}

}  // namespace
}  // namespace vantor::testing
