/*
 * Breaks blocks by calling their contact and trigger handlers directly, with one last test that
 * lets physics deliver the contact. Loading puts the block under test beside inactive debris
 * templates, a weapon, a plain collider and an audio manager without sounds. Debris appears inside
 * the handler call itself, while the block is removed only once a frame runs. The tests therefore
 * count clones and read the dying block first, then run a frame and check that it has gone.
 */
#include "engine/core/game_object.h"
#include "engine/physics2d/box_collider2d.h"
#include "engine/physics2d/collision2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/game_types.h"
#include "game/level/score_script.h"
#include "game/world/breakable_block.h"
#include "game/world/iceblock.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace vantor::testing {
namespace {

/// Blocks of every kind, each with a debris template of its own name; contacts
/// are handed to the handlers as the physics module delivers them.
class BlockTest : public ::testing::Test {
 protected:
  std::unique_ptr<Harness> h;

  void Load(const std::string& blocks) {
    // The old harness is destroyed before the next one is built; assigning alone would keep both
    // alive while the new one is constructed.
    h.reset();
    h = std::make_unique<Harness>(Harness::Options{"", game::Hooks(), 1});
    // The score is static and would carry over from one load to the next.
    ScoreScript::scoreValue = 0;
    ASSERT_TRUE(h->LoadText(R"({"objects": [
      {"id": "audio", "components": [{"type": "AudioManager", "sounds": []}]},
      {"id": "d1", "active": false}, {"id": "d2", "active": false}, {"id": "d3", "active": false},
      {"id": "d4", "active": false}, {"id": "d5", "active": false},
      {"id": "weapon", "tag": "Weapon", "components": [{"type": "BoxCollider2D"}]},
      {"id": "plain", "components": [{"type": "BoxCollider2D"}]}, )" +
                            blocks + "]}"));
    h->Frames(1);
  }
  engine::Collision2D Contact() {
    engine::Collision2D c;
    c.gameObject = h->Find("plain");
    return c;
  }
  /// Clones of each debris template, by template id.
  std::map<std::string, int> Debris() const {
    // The suffix is seven characters long, and the length check keeps the substr start from
    // wrapping below zero on shorter names. The key is the first two characters, so template ids
    // must be exactly two long: "d1(Clone)" counts under "d1".
    std::map<std::string, int> out;
    for (const auto& go : h->scene().objects())
      if (go->name.size() > 7 && go->name.substr(go->name.size() - 7) == "(Clone)") ++out[go->name.substr(0, 2)];
    return out;
  }
  bool Gone(const std::string& id) const { return h->Find(id) == nullptr; }
};

TEST_F(BlockTest, CountingBlocksBreakWhenTheirHealthIsSpentAndLeaveTheirDebrisOnce) {
  for (const char* type : {"icebreakscript", "plankbreakscript", "newcratescript2", "NewCrateScript"}) {
    Load(std::string(R"({"id": "block", "position": [3, 2, 0], "components": [{"type": ")") + type +
         R"(", "health": 3, "destructableRef": {"ref": "d1"}}]})");
    // The handlers are called through the shared base type, so one loop covers all four kinds.
    auto* block = h->Find("block")->GetComponent<BreakableBlock>();
    block->OnCollisionEnter2D(Contact());
    // Two contacts take two of the three health, and the frame that follows shows that the block
    // outlives them.
    block->OnCollisionEnter2D(Contact());
    h->Frames(1);
    EXPECT_FALSE(Gone("block")) << type;
    EXPECT_TRUE(Debris().empty()) << type;
    block->OnCollisionEnter2D(Contact());
    // The block is spent but not yet destroyed, so its handler can still be called. It must ignore
    // the call, or the debris count would be 2.
    block->OnCollisionEnter2D(Contact());  // a second contact of the same step
    EXPECT_EQ(Debris(), (std::map<std::string, int>{{"d1", 1}})) << type;
    EXPECT_EQ(h->Find("d1(Clone)")->transform().position(), engine::Vector3(3, 2, 0)) << type;
    h->Frames(1);
    EXPECT_TRUE(Gone("block")) << type;
    // Each load starts with a new harness and so a new log, which keeps the message of one kind
    // from being found under another.
    EXPECT_EQ(h->log.Contains("Crate Die"), std::string(type) == "icebreakscript") << type;
  }
}

TEST_F(BlockTest, IceBlockBreaksAtItsFirstContactWithStagesChosenByHealth) {
  struct Case {
    int health;
    std::map<std::string, int> debris;
    const char* sprite;
  };
  // Health 1 takes the fifth stage alone. Higher values add stages from the fourth downwards: 3
  // gives d4, 4 adds d3, 5 adds d2 and 9 adds d1. Four of the sprites are the same picture, so the
  // sprite tells only the fifth stage from the rest and the debris shows which of the others ran.
  const Case cases[] = {
      {1, {{"d5", 1}}, "ice_block_crack2"},
      {3, {{"d4", 1}}, "ice_block_crack1"},
      {4, {{"d3", 1}, {"d4", 1}}, "ice_block_crack1"},
      {5, {{"d2", 1}, {"d3", 1}, {"d4", 1}}, "ice_block_crack1"},
      {9, {{"d1", 1}, {"d2", 1}, {"d3", 1}, {"d4", 1}}, "ice_block_crack1"},
  };
  for (const Case& c : cases) {
    Load(R"({"id": "ice", "components": [{"type": "SpriteRenderer", "sprite": "sprites/level/ice_block.svg"},
      {"type": "iceblock", "health": )" +
         std::to_string(c.health) + R"(,
       "destructableRef1": {"ref": "d1"}, "destructableRef2": {"ref": "d2"}, "destructableRef3": {"ref": "d3"},
       "destructableRef4": {"ref": "d4"}, "destructableRef5": {"ref": "d5"},
       "_deadSprite1": "sprites/level/ice_block_crack1.svg", "_deadSprite2": "sprites/level/ice_block_crack1.svg",
       "_deadSprite3": "sprites/level/ice_block_crack1.svg", "_deadSprite4": "sprites/level/ice_block_crack1.svg",
       "_deadSprite5": "sprites/level/ice_block_crack2.svg"}]})");
    h->Find("ice")->GetComponent<iceblock>()->OnCollisionEnter2D(Contact());
    // A repeated contact must add no debris, whichever stage the first one chose.
    h->Find("ice")->GetComponent<iceblock>()->OnCollisionEnter2D(Contact());
    EXPECT_EQ(Debris(), c.debris) << c.health;
    // The sprite has to be read before the next frame, which removes the block.
    EXPECT_EQ(h->Find("ice")->GetComponent<engine::SpriteRenderer>()->sprite->path(),
              std::string("sprites/level/") + c.sprite + ".svg")
        << c.health;
    h->Frames(1);
    EXPECT_TRUE(Gone("ice")) << c.health;
  }
}

TEST_F(BlockTest, CratescriptCountsOnlyWeaponsEnteringItsTrigger) {
  Load(R"({"id": "crate", "components": [{"type": "BoxCollider2D", "isTrigger": true},
    {"type": "Cratescript", "health": 1, "destructableRef": {"ref": "d1"}}]})");
  auto* crate = h->Find("crate")->GetComponent<Cratescript>();
  // Neither a collision nor a trigger entry by an untagged collider may cost health. With health
  // 1, a single counted hit would already leave debris.
  crate->OnCollisionEnter2D(Contact());
  crate->OnTriggerEnter2D(*h->Find("plain")->GetComponent<engine::BoxCollider2D>());
  EXPECT_TRUE(h->log.Contains("checking collision"));
  EXPECT_FALSE(h->log.Contains("Monster Die"));
  EXPECT_TRUE(Debris().empty());
  // The tag on the fixture's weapon is what makes this entry count, and it spends the only point
  // of health.
  crate->OnTriggerEnter2D(*h->Find("weapon")->GetComponent<engine::BoxCollider2D>());
  EXPECT_TRUE(h->log.Contains("Monster Die"));
  EXPECT_EQ(Debris(), (std::map<std::string, int>{{"d1", 1}}));
}

TEST_F(BlockTest, CountingBlocksIgnoreTriggerEntriesAndCratehitsOnlySounds) {
  Load(
      R"({"id": "plank", "position": [5, 0, 0], "components": [{"type": "plankbreakscript", "destructableRef": {"ref": "d1"}}]},
          {"id": "noisy", "components": [{"type": "cratehits"}]})");
  h->Find("plank")->GetComponent<plankbreakscript>()->OnTriggerEnter2D(
      *h->Find("weapon")->GetComponent<engine::BoxCollider2D>());
  EXPECT_TRUE(Debris().empty());
  for (int i = 0; i < 3; ++i) h->Find("noisy")->GetComponent<cratehits>()->OnCollisionEnter2D(Contact());
  // The audio manager has no sounds, so each attempt to play one leaves a warning that names it.
  // Comparing the whole list also proves that nothing else warned, loading included.
  EXPECT_EQ(h->log.At(engine::LogLevel::Warning), std::vector<std::string>(3, "Sound: WoodBreak not found!"));
  h->Frames(1);
  EXPECT_FALSE(Gone("noisy"));
}

TEST_F(BlockTest, AFallingBallBreaksAPlankThroughPhysics) {
  Load(R"({"id": "plank", "position": [5, 0, 0], "components": [
       {"type": "BoxCollider2D", "size": [2, 0.25]}, {"type": "plankbreakscript", "destructableRef": {"ref": "d2"}}]})");
  // The plank first stands alone for a while, so a break later on can only come from the ball.
  h->Seconds(0.5f);
  EXPECT_FALSE(Gone("plank")) << "nothing has touched it";
  auto& ball = h->Create("ball");
  ball.transform().SetPosition({5, 2, 0});
  ball.AddComponent<engine::Rigidbody2D>();
  ball.AddComponent<engine::BoxCollider2D>();
  // Falling two units takes about 0.64 s under normal gravity, so the ball reaches the plank well
  // within this time.
  h->Seconds(1.5f);
  EXPECT_LT(ball.transform().position().y, 1.5f) << "the ball fell";
  EXPECT_TRUE(Gone("plank"));
  EXPECT_EQ(Debris(), (std::map<std::string, int>{{"d2", 1}}));
}

}  // namespace
}  // namespace vantor::testing
