/*
 * Drives breakable and reactive world objects through small scenes written as JSON text and checks
 * what is left of them afterwards. Start builds a new harness, loads the text and runs one frame;
 * input and time then go through Tap, Frames and Seconds, and results are read from scene objects,
 * component fields or captured log lines. The crate event is static and outlives every scene, so
 * its handler count is tested as well. A frame that destroys an object, or a second Start, ends
 * the life of pointers taken before it, so tests look objects up again by id.
 */
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics2d/circle_collider2d.h"
#include "engine/physics2d/polygon_collider2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/serial/binding.h"
#include "game/game_types.h"
#include "game/world/crate.h"
#include "game/world/hit_informer.h"
#include "game/world/hittable.h"
#include "game/world/piece.h"
#include "game/world/shatterable.h"
#include "game/world/wavepoly.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vantor::testing {
namespace {

class DestructibleTest : public ::testing::Test {
 protected:
  // Null until Start. A test may call Start again for a second scene or reset this itself to watch
  // the teardown.
  std::unique_ptr<Harness> h;

  void Start(const std::string& scene) {
    // The new harness is complete before the assignment frees the old one, so on a second Start
    // the two exist together for a moment. The fixed seed gives each run the same start.
    h = std::make_unique<Harness>(Harness::Options{"", game::Hooks(), 3});
    ASSERT_TRUE(h->LoadText(scene));
    // The tests read handler counts and component fields right after Start, so the loaded
    // components get one frame first.
    h->Frames(1);
  }
  // Compares the whole name: the template "Broken" is not counted with its copies, which are
  // called "Broken(Clone)".
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& go : h->scene().objects()) n += go->name == name;
    return n;
  }
  // Both events are only queued, so each gets its own frame. Without the frame in between, press
  // and release would arrive together in the same one.
  void Tap(engine::Vector2 at) {
    h->PointerDown(at);
    h->Frames(1);
    h->PointerUp();
    h->Frames(1);
  }
  // Cuts the cue's name out of each sound line: 7 characters of prefix and the last 11 are
  // dropped, so a line of 24 characters yields 24 - 7 - 11 = 6, the length of "Splash". A line
  // must have at least 18 characters for this to hold.
  std::vector<std::string> Cues() const {
    std::vector<std::string> cues;
    for (const auto& line : h->log.lines)
      if (line.text.rfind("Sound: ", 0) == 0) cues.push_back(line.text.substr(7, line.text.size() - 7 - 11));
    return cues;
  }
};

// Two crates, each with its controller; broken crate and coin are plain objects to clone.
std::string TwoCrates(const std::string& kind) {
  // The kind is spliced in as the component type of both crates. The controllers sit two units
  // above their crates and share the same two inactive templates, so the height of a clone tells
  // whether it was placed at the controller or at the crate.
  return R"({"objects": [
    {"id": "broken", "name": "Broken", "active": false},
    {"id": "coin", "name": "CoinLeft", "active": false},
    {"id": "a", "position": [-3, 0, 0], "components": [{"type": "BoxCollider2D", "size": [1, 1]}, {"type": ")" +
         kind + R"("}]},
    {"id": "b", "position": [3, 0, 0], "components": [{"type": "BoxCollider2D", "size": [1, 1]}, {"type": ")" +
         kind + R"("}]},
    {"id": "ca", "position": [-3, 2, 0], "components": [{"type": "GameControl", "crate": {"ref": "a"},
       "shatteredCrate": {"ref": "broken"}, "coin": {"ref": "coin"}}]},
    {"id": "cb", "position": [3, 2, 0], "components": [{"type": "GameControl", "crate": {"ref": "b"},
       "shatteredCrate": {"ref": "broken"}, "coin": {"ref": "coin"}}]}]})";
}

TEST_F(DestructibleTest, ThreePressesBreakEveryControllersCrateOnce) {
  Start(TwoCrates("Crate"));
  EXPECT_EQ(Crate::CrateDestroyed.handlerCount(), 3u) << "the empty handler and one per controller";
  Tap({-3, 0});
  Tap({-3, 0});
  // The countdown starts at 3: two taps leave 3 - 2 = 1, and the third brings it to 0 and breaks
  // the crate.
  EXPECT_EQ(h->Find("a")->GetComponent<Crate>()->clicksCountdown, 1);
  EXPECT_EQ(Count("Broken(Clone)"), 0);
  Tap({-3, 0});
  h->Frames(2);
  // The event does not say which crate raised it: both controllers break theirs.
  EXPECT_EQ(h->Find("a"), nullptr);
  EXPECT_EQ(h->Find("b"), nullptr);
  // One event, two controllers and one clone from each make two, though only one crate was tapped.
  // A higher count would mean that a crate's end was handled more than once.
  EXPECT_EQ(Count("Broken(Clone)"), 2);
  EXPECT_EQ(Count("CoinLeft(Clone)"), 2);
  EXPECT_EQ(h->Find("Broken(Clone)")->transform().position().y, 2) << "at the controller's position";
}

TEST_F(DestructibleTest, ContactsCountAsPressesForCratesOnly) {
  // Both kinds get the same treatment, two contacts and one tap. From 3 that gives 3 - 3 = 0 where
  // contacts count, and 3 - 1 = 2 where they do not.
  for (const std::string kind : {"Crate", "CrateBehavior"}) {
    Start(TwoCrates(kind) + "");
    // Two balls fall onto crate a, one after the other, then a press.
    for (int i = 0; i < 2; ++i) {
      auto& ball = h->Create("ball");
      // Straight above crate a, whose top is at 0.5. Crate b at x = 3 is never touched, so when it
      // goes, it is through the shared event alone.
      ball.transform().SetPosition({-3, 2, 0});
      ball.AddComponent<engine::Rigidbody2D>();
      ball.AddComponent<engine::CircleCollider2D>();
      h->Seconds(1);
      // The ball must be gone before the next one drops, or the second would land on the first
      // instead of making a new contact with the crate.
      engine::Destroy(&ball);
      h->Frames(1);
    }
    Tap({-3, 0});
    h->Frames(2);
    if (kind == "Crate") {
      EXPECT_EQ(h->Find("a"), nullptr) << "two contacts and a press";
      EXPECT_EQ(Count("CoinLeft(Clone)"), 2);
    } else {
      ASSERT_NE(h->Find("a"), nullptr);
      EXPECT_EQ(h->Find("a")->GetComponent<ClickableCrate>()->clicksCountdown, 2) << "contacts are ignored";
      Tap({-3, 0});
      Tap({-3, 0});
      h->Frames(3);
      // Two more taps use up the remaining 2. The check asks for 0 or less, so a countdown that
      // goes on below 0 passes too.
      EXPECT_LE(h->Find("a")->GetComponent<ClickableCrate>()->clicksCountdown, 0);
      EXPECT_NE(h->Find("a"), nullptr) << "its event has no listener";
      EXPECT_EQ(Count("Broken(Clone)"), 0);
    }
  }
}

TEST_F(DestructibleTest, AnUnloadedSceneLeavesNoHandlerBehind) {
  // Measured, not assumed: the event is static, so the count at this point does not depend on this
  // test's scene.
  const size_t before = Crate::CrateDestroyed.handlerCount();
  Start(TwoCrates("Crate"));
  EXPECT_EQ(Crate::CrateDestroyed.handlerCount(), before + 2);
  // Loads into the same harness, which replaces the scene and both controllers. The new scene has
  // a crate but no controller, so the count must fall back to its first value.
  ASSERT_TRUE(
      h->LoadText(R"({"objects": [{"id": "a", "components": [{"type": "BoxCollider2D"}, {"type": "Crate"}]}]})"));
  h->Frames(1);
  EXPECT_EQ(Crate::CrateDestroyed.handlerCount(), before);
  // A run-out crate with nobody listening raises its event every frame to no effect.
  auto* crate = h->Find("a")->GetComponent<Crate>();
  // Puts the crate past its end without any taps.
  crate->clicksCountdown = -1;
  h->Frames(3);
  EXPECT_NE(h->Find("a"), nullptr);
  h.reset();
  EXPECT_EQ(Crate::CrateDestroyed.handlerCount(), before);
}

/// Counts the hits it takes.
class CountingTarget : public engine::Behaviour, public IHittable {
 public:
  // A count and not a flag, so that a hit delivered twice would show up as 2.
  int hits = 0;
  void HitReceived() override { ++hits; }
};

TEST_F(DestructibleTest, OnlyTheFirstDamageEntryIsPassedOnAndOnlyToWhatCanTakeHits) {
  Start(R"({"objects": [
    {"id": "relay", "components": [{"type": "BoxCollider2D", "size": [2, 1], "isTrigger": true}, {"type": "HitInformer"}]},
    {"id": "plain", "components": [{"type": "SpriteRenderer"}]}]})");
  auto& relay = *h->Find("relay")->GetComponent<HitInformer>();
  auto& target = h->Find("plain")->AddComponent<CountingTarget>();
  // Drops one tagged ball through the relay and gives it a second to fall. The relay is a trigger
  // 2 units wide, so every x used here, from -0.6 to 0.8, lies over it, and a ball passes through
  // instead of piling up.
  const auto drop = [&](const std::string& tag, float x) {
    auto& ball = h->Create("ball");
    ball.tag = tag;
    ball.transform().SetPosition({x, 1.5f, 0});
    ball.AddComponent<engine::Rigidbody2D>();
    ball.AddComponent<engine::CircleCollider2D>().SetOffset({0, 0});
    h->Seconds(1);
  };
  // A renderer does not implement IHittable. The relay has to stay switched on after such an
  // entry, or none of the later drops could reach the real target.
  relay.toInform = h->Find("plain")->GetComponent<engine::SpriteRenderer>();
  drop("Damage", -0.6f);
  EXPECT_TRUE(relay.hitBoxCollider->enabled()) << "a renderer takes no hits";
  relay.toInform = &target;
  drop("Untagged", 0);
  drop("damage", 0.2f);
  EXPECT_EQ(target.hits, 0) << "only the exact tag counts";
  // The first of these two balls delivers the hit and switches the relay's collider off, so the
  // second finds nothing to enter and the count stays at 1.
  drop("Damage", 0.6f);
  drop("Damage", 0.8f);
  EXPECT_EQ(target.hits, 1);
  EXPECT_FALSE(relay.hitBoxCollider->enabled());
}

TEST_F(DestructibleTest, AShatteredObjectSpawnsFromActiveEnabledSpawnersAndGoes) {
  // Each spawner stands for one case: s1 is active and enabled, s2 sits on an inactive object, and
  // s3 is itself disabled. Three spawn points therefore give one shard.
  Start(R"({"objects": [
    {"id": "shard", "name": "Shard", "active": false},
    {"id": "glass", "components": [{"type": "SpriteRenderer"},
       {"type": "Shatterable", "spawnPoints": [{"ref": "s1", "component": "Spawner"}, {"ref": "s2", "component": "Spawner"},
                                              {"ref": "s3", "component": "Spawner"}]}],
     "children": [
       {"id": "s1", "position": [1, 0, 0], "components": [{"type": "Spawner", "templateToSpawn": {"ref": "shard"}, "whereToSpawn": {"ref": "s1"}}]},
       {"id": "s2", "active": false, "components": [{"type": "Spawner", "templateToSpawn": {"ref": "shard"}, "whereToSpawn": {"ref": "s2"}}]},
       {"id": "s3", "components": [{"type": "Spawner", "enabled": false, "templateToSpawn": {"ref": "shard"}, "whereToSpawn": {"ref": "s3"}}]}]}]})");
  // Die hides the renderer at once, while the object can still be found until the next frame has
  // run. Both states are checked, one on each side of that frame.
  h->Find("glass")->GetComponent<Shatterable>()->Die();
  EXPECT_FALSE(h->Find("glass")->GetComponent<engine::SpriteRenderer>()->enabled());
  h->Frames(1);
  EXPECT_EQ(h->Find("glass"), nullptr);
  EXPECT_EQ(Count("Shard(Clone)"), 1);
  // The position of s1. The clone is still there after the glass has gone, so it does not go down
  // with the object that spawned it.
  EXPECT_EQ(h->Find("Shard(Clone)")->transform().position().x, 1);
}

// A shard with a second renderer on a child, resting on the ground.
std::string Shard(float alpha, float childAlpha) {
  // The alphas only choose between two fixed values each: above 0.5 the shard is opaque, else
  // clear; above 0.9 the child is opaque, else 80 hex, which is 128 / 255 or about 0.502. With
  // both multipliers at zero the shard gets no push and drops straight down: its underside starts
  // at -0.15 and the floor's top is at -0.5, so it falls 0.35.
  return R"({"objects": [
    {"id": "floor", "position": [0, -1, 0], "components": [{"type": "BoxCollider2D", "size": [40, 1]}]},
    {"id": "shard", "components": [{"type": "Rigidbody2D", "gravityScale": 3}, {"type": "BoxCollider2D", "size": [0.3, 0.3]},
       {"type": "SpriteRenderer", "color": "#ffffff)" +
         std::string(alpha > 0.5f ? "ff" : "00") + R"("},
       {"type": "Piece", "shardSpeedMultiplier": [0, 0], "torqueMultiplier": 0, "startFadingAfterSeconds": 1}],
     "children": [{"id": "glint", "components": [{"type": "SpriteRenderer", "color": "#ffffff)" +
         std::string(childAlpha > 0.9f ? "ff" : "80") + R"("}]}]}]})";
}

TEST_F(DestructibleTest, AShardFadesOverItsRenderersAfterItsFirstContactAndGoesWhenOneIsClear) {
  Start(Shard(1, 0.5f));
  auto& piece = *h->Find("shard")->GetComponent<Piece>();
  EXPECT_EQ(piece.renderers.size(), 2u);
  h->Seconds(0.5f);
  ASSERT_TRUE(piece.isActive) << "it has landed";
  // Bounds the wait to 120 frames, so a fade that never starts fails at the assertion below
  // instead of hanging the test.
  int frames = 0;
  while (!piece.makeTransparent && frames++ < 120) h->Frames(1);
  ASSERT_TRUE(piece.makeTransparent) << "the fade starts a second after the landing";
  h->Seconds(0.3f);
  auto* own = h->Find("shard")->GetComponent<engine::SpriteRenderer>();
  auto* glint = h->Find("glint")->GetComponent<engine::SpriteRenderer>();
  // Equal steps keep the starting gap of 1 - 0.502 = 0.498 throughout the fade. A fade by a factor
  // would shrink the gap and fail here.
  EXPECT_NEAR(own->color.a - glint->color.a, 1 - 128.0f / 255, 0.02f) << "each renderer loses the same alpha";
  EXPECT_LT(own->color.a, 0.75f);
  // With the 0.3 seconds before, the fade has now had 0.55 seconds, enough to take the glint from
  // 0.502 to 0. The pointers to both renderers must not be used after this.
  h->Seconds(0.25f);
  EXPECT_EQ(h->Find("shard"), nullptr) << "gone when the half-clear glint reached 0, the other still half opaque";

  Start(Shard(0, 1));
  // The fade starts one second after the landing, and the fall takes some time too, so at 1.0 the
  // shard must still exist; 0.6 seconds later it must be gone.
  h->Seconds(1.0f);
  EXPECT_NE(h->Find("shard"), nullptr);
  h->Seconds(0.6f);
  EXPECT_EQ(h->Find("shard"), nullptr) << "a clear renderer ends the fade in its first frame";
}

TEST_F(DestructibleTest, AShardThatNeverTouchesAnythingNeverFades) {
  Start(
      R"({"objects": [{"id": "shard", "components": [{"type": "Rigidbody2D", "gravityScale": 0}, {"type": "BoxCollider2D"},
     {"type": "SpriteRenderer"}, {"type": "Piece"}]}]})");
  const auto& piece = *h->Find("shard")->GetComponent<Piece>();
  // Ranges, not exact values: the sideways force may point either way, the upward one never points
  // down.
  EXPECT_LE(std::abs(piece.force.x), 150.0f);
  EXPECT_GE(piece.force.y, 0.0f);
  EXPECT_LE(piece.force.y, 500.0f);
  // With no gravity and no other collider there can be no contact. The fade waits for a contact
  // and not for time, so the alpha is still exactly 1 after eight seconds.
  h->Seconds(8);
  EXPECT_FALSE(piece.isActive);
  EXPECT_EQ(h->Find("shard")->GetComponent<engine::SpriteRenderer>()->color.a, 1);
}

TEST_F(DestructibleTest, ABrokenCrateScattersItsBodiesAndGoesAfterTwoSeconds) {
  // The second round has a child without a rigid body: the scattering must cope with it, and the
  // removal must come at the same time.
  for (const bool bodies : {true, false}) {
    Start(std::string(R"({"objects": [{"id": "broken", "components": [{"type": "ShatteredCrates"}], "children": [)") +
          (bodies
               ? R"({"id": "p1", "components": [{"type": "Rigidbody2D", "gravityScale": 0}, {"type": "BoxCollider2D"}]},
                      {"id": "p2", "components": [{"type": "Rigidbody2D", "gravityScale": 0}, {"type": "BoxCollider2D"}]})"
               : R"({"id": "p1"})") +
          "]}]}");
    if (bodies) {
      // Gravity is off for these bodies, so the speed checked next cannot come from falling.
      h->Frames(3);
      EXPECT_GT(glm::length(h->Find("p1")->GetComponent<engine::Rigidbody2D>()->velocity()), 0.0f);
    }
    // At 60 frames a second the first round stands at 4 / 60 + 1.9, about 1.97 seconds, just short
    // of the two. The next 0.2 seconds take it to about 2.17, past them.
    h->Seconds(1.9f);
    EXPECT_NE(h->Find("broken"), nullptr);
    h->Seconds(0.2f);
    EXPECT_EQ(h->Find("broken"), nullptr);
    EXPECT_EQ(h->Find("p1"), nullptr) << "children go with it";
  }
}

// Both flags are on so that the test can see them carried over to every collider built later, not
// just to the first.
constexpr const char* kWave = R"({"objects": [
  {"id": "water", "components": [{"type": "SpriteRenderer", "sprite": "sprites/world/wave_1.svg"},
     {"type": "wavepoly", "iStrigger": true, "iSeffector": true}]}]})";

TEST_F(DestructibleTest, TheWaveKeepsOneColliderPerDistinctSpriteWithOnlyTheShownOneOn) {
  Start(kWave);
  auto& wave = *h->Find("water")->GetComponent<wavepoly>();
  auto& renderer = *h->Find("water")->GetComponent<engine::SpriteRenderer>();
  ASSERT_EQ(wave.spriteColliders.size(), 1u) << "the first sprite's collider is built when the component is made";
  // Loaded once and kept, so the second round shows the very same sprites again.
  std::vector<engine::SpriteHandle> sprites;
  for (int i = 1; i <= 4; ++i) {
    const auto sprite = engine::Sprite::Load("sprites/world/wave_" + std::to_string(i) + ".svg");
    ASSERT_TRUE(sprite) << sprite.error().message;
    sprites.push_back(*sprite);
  }
  // Lists the keys of the enabled colliders. Comparing the whole list shows a wrong collider left
  // on as well as the right one left off. Keys count from 0: wave_1 is frame 0, wave_4 is frame 3.
  const auto enabledFrames = [&] {
    std::vector<int> on;
    for (const auto& [frame, collider] : wave.spriteColliders)
      if (collider->enabled()) on.push_back(frame);
    return on;
  };
  // Eight showings of four sprites: the first round adds the colliders for frames 1 to 3, the
  // second must add none.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 4; ++i) {
      renderer.sprite = sprites[static_cast<size_t>(i)];
      h->Frames(2);
      EXPECT_EQ(wave.Frame(), i);
      EXPECT_EQ(enabledFrames(), std::vector<int>{i}) << "round " << round;
    }
  ASSERT_EQ(wave.spriteColliders.size(), 4u) << "shown again, a sprite reuses its collider";
  // Counted on the object too, because a stray collider missing from the wave's own table would
  // not show in the table's size.
  EXPECT_EQ(h->Find("water")->GetComponents<engine::PolygonCollider2D>().size(), 4u);
  for (const auto& [frame, collider] : wave.spriteColliders) {
    EXPECT_TRUE(collider->isTrigger());
    EXPECT_TRUE(collider->usedByEffector());
  }
  // The outlines follow the sprites: the colliders differ in shape.
  EXPECT_NE(wave.spriteColliders[0]->paths(), wave.spriteColliders[1]->paths());

  // Frame 3 was shown last. While disabled, the wave has no collider on and does not follow the
  // sprite change. Enabling it brings frame 3 back at once, and only the next frame moves on to
  // frame 1.
  wave.SetEnabled(false);
  EXPECT_TRUE(enabledFrames().empty());
  renderer.sprite = sprites[1];
  h->Frames(2);
  wave.SetEnabled(true);
  EXPECT_EQ(enabledFrames(), std::vector<int>{3}) << "the same collider comes back on";
  EXPECT_EQ(wave.spriteColliders[3]->paths(), wave.spriteColliders[3]->paths());
  h->Frames(1);
  EXPECT_EQ(enabledFrames(), std::vector<int>{1});
}

TEST_F(DestructibleTest, AStillSurfaceKeepsItsOneCollider) {
  Start(kWave);
  // Thirty frames with an unchanged sprite: a collider built per frame instead of per sprite would
  // show here.
  h->Frames(30);
  EXPECT_EQ(h->Find("water")->GetComponents<engine::PolygonCollider2D>().size(), 1u);
  EXPECT_TRUE(h->Find("water")->GetComponent<engine::PolygonCollider2D>()->enabled());
}

TEST_F(DestructibleTest, ABirdSplashesAtEachBounceAndACrateFallsInQuietly) {
  Start(R"({"objects": [
    {"id": "audio", "components": [{"type": "AudioManager", "sounds": []}]},
    {"id": "water", "components": [{"type": "BoxCollider2D", "size": [20, 1], "bounciness": 1}, {"type": "watersplash"}]},
    {"id": "bird", "position": [-3, 1.5, 0], "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.3, "bounciness": 0.9},
       {"type": "Bird"}]},
    {"id": "crate", "position": [3, 2, 0], "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D", "size": [0.6, 0.6]}]}]})");
  h->log.Clear();
  // The bird is released from the rest it is held at; three bounces take well under three seconds.
  h->Find("bird")->GetComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Dynamic);
  // The count of three depends on this time span together with the drop, 1.5 - 0.3 - 0.5 = 0.7
  // from the bird's underside to the water, and on the bounciness. Changing any of them can change
  // the count.
  h->Seconds(2.2f);
  int splashes = 0;
  for (const auto& cue : Cues()) splashes += cue == "Splash";
  EXPECT_EQ(splashes, 3);
}

TEST_F(DestructibleTest, ABirdFloatingInTheWavingPoolSplashedOnceAndFloats) {
  Start(R"({"objects": [
    {"id": "audio", "components": [{"type": "AudioManager", "sounds": []}]},
    {"id": "pool", "template": "WaterPool", "position": [0, -3, 0]},
    {"id": "bird", "position": [0, 1, 0], "components": [{"type": "Rigidbody2D", "mass": 0.6}, {"type": "CircleCollider2D", "radius": 0.28},
       {"type": "Bird"}]}]})");
  h->Find("bird")->GetComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Dynamic);
  h->log.Clear();
  // Long enough for the wave to show all four sprites, which the collider count below confirms.
  // The single splash therefore stands against real collider swaps under the bird.
  h->Seconds(5);
  int splashes = 0;
  for (const auto& cue : Cues()) splashes += cue == "Splash";
  EXPECT_EQ(splashes, 1) << "the wave swaps its colliders under the floating bird without new splashes";
  EXPECT_EQ(h->Find("water")->GetComponent<wavepoly>()->spriteColliders.size(), 4u);
  const float y = h->Find("bird")->transform().position().y;
  EXPECT_GT(y, -1.3f) << "it floats at the surface (-0.7), not on the pool's floor (-3)";
  EXPECT_LT(y, -0.2f);
}

// The sling throws three kinds of bird; each splashes as it falls into the pool,
// the blocks that fall in beside them float quietly.
TEST_F(DestructibleTest, EveryKindOfBirdSplashesInThePoolAndBlocksDoNot) {
  for (const char* bird : {"RedBird", "OrangeBird", "YellowBird"}) {
    SCOPED_TRACE(bird);
    Start(std::string(R"({"objects": [
      {"id": "audio", "components": [{"type": "AudioManager", "sounds": []}]},
      {"id": "pool", "template": "WaterPool", "position": [0, -3, 0]},
      {"id": "bird", "template": ")") +
          bird + R"(", "position": [-2, 1, 0]},
      {"id": "crate", "template": "Crate", "position": [2, 1, 0]},
      {"id": "plank", "template": "WoodPlankShort", "position": [3.5, 1, 0]}]})");
    // Until it is released the bird hangs at its start height and would never reach the water.
    h->Find("bird")->GetComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Dynamic);
    h->log.Clear();
    h->Seconds(3);
    int splashes = 0;
    for (const auto& cue : Cues()) splashes += cue == "Splash";
    // The crate and the plank fall in during the same three seconds, so a splash from either would
    // raise the count above 1.
    EXPECT_EQ(splashes, 1);
    EXPECT_GT(h->Find("crate")->transform().position().y, -1.6f) << "the crate floats";
  }
}

}  // namespace
}  // namespace vantor::testing
