/*
 * Covers what happens when things touch monsters and apples, and how the health meter's two bars
 * follow its value. Most target tests hand a made-up contact straight to OnCollisionEnter2D, which
 * gives exact control over the normal and the moment of each touch; one test lets the physics
 * produce the collision. Points, popups and sound cues appear at once, while the target itself is
 * deactivated a second later, so tests step the clock to either side of that second.
 */
#include "game/level/monster.h"
#include "engine/anim/animator.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/level/apple_hits.h"
#include "game/level/bird.h"
#include "game/level/bird_health.h"
#include "tests/game/level/level_fixture.h"

namespace vantor::testing {
namespace {

// A monster and an apple with their dead sprites, a popup template, and an
// audio manager without entries, so that every cue leaves a warning line.
constexpr const char* kTargets = R"({"objects": [
  {"id": "audio", "components": [{"type": "AudioManager", "sounds": []}]},
  {"id": "popup", "active": false},
  {"id": "monster", "position": [2, 0, 0], "components": [
     {"type": "SpriteRenderer", "sprite": "sprites/level/monster.svg"},
     {"type": "Monster", "_deadSprite": "sprites/level/monster_dead.svg", "FloatingPoints": {"ref": "popup"}}]},
  {"id": "animated", "position": [4, 0, 0], "components": [
     {"type": "Animator"}, {"type": "MonsterWithAnimation"}]},
  {"id": "apple", "components": [
     {"type": "SpriteRenderer", "sprite": "sprites/level/apple.svg"},
     {"type": "AppleHits", "_deadSprite": "sprites/level/apple_eaten.svg"}]},
  {"id": "rock"},
  {"id": "bird", "components": [{"type": "Bird"}, {"type": "BirdHealth"}]},
  {"id": "carrier", "components": [{"type": "BirdHealth"}]}]})";

class TargetTest : public LevelTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h->LoadText(kTargets));
    h->Frames(1);
  }
  engine::GameObject& Obj(const std::string& id) { return *h->Find(id); }
  // Instances carry the template's name with "(Clone)" added, so the inactive template itself is
  // not counted.
  int Popups() const {
    int n = 0;
    for (const auto& go : h->scene().objects()) n += go->name == "popup(Clone)";
    return n;
  }
  // Cuts the cue's name out of each warning by dropping the 7 characters of "Sound: " and the 11
  // that follow the name. For "Crunch" a line of 24 characters leaves 24 - 18 = 6. The order is
  // that of the log, so tests can compare sequences.
  std::vector<std::string> Cues() const {
    std::vector<std::string> cues;
    for (const auto& line : h->log.lines)
      if (line.text.rfind("Sound: ", 0) == 0) cues.push_back(line.text.substr(7, line.text.size() - 7 - 11));
    return cues;
  }
};

// The limit is strict: -0.31 kills, while -0.3 itself does not. A contact without points has no
// normal to judge, so the monster lives. The rock carries neither Bird nor BirdHealth, which
// leaves the strike as the only possible cause of death.
TEST_F(TargetTest, StrikeFromAboveKillsOnlyBelowMinusPointThree) {
  struct Case {
    float normalY;
    bool withPoint;
    bool dies;
  };
  for (const Case c : {Case{-0.31f, true, true}, Case{-0.29f, true, false}, Case{-0.3f, true, false},
                       Case{-1, false, false}, Case{0.9f, true, false}}) {
    Restart();
    SetUp();
    auto& monster = Get<Monster>("monster");
    monster.OnCollisionEnter2D(ContactFrom(Obj("rock"), {0, c.normalY}, c.withPoint));
    EXPECT_EQ(monster._hasDied, c.dies) << c.normalY;
    EXPECT_EQ(ScoreScript::scoreValue, c.dies ? 101 : 0) << c.normalY;
    h->Seconds(1.1f);
    EXPECT_EQ(Obj("monster").activeSelf(), !c.dies) << c.normalY;
  }
}

TEST_F(TargetTest, DeathScoresSwapsTheSpritePlaysCuesAndDeactivatesASecondLater) {
  auto& monster = Get<Monster>("monster");
  monster.OnCollisionEnter2D(ContactFrom(Obj("rock"), {0, -1}));
  EXPECT_EQ(Get<engine::SpriteRenderer>("monster").sprite->path(), "sprites/level/monster_dead.svg");
  EXPECT_EQ(Popups(), 1);
  EXPECT_EQ(h->Find("popup(Clone)")->transform().position(), engine::Vector3(2, 0, 0));
  EXPECT_EQ(Cues(), (std::vector<std::string>{"Crunch", "Squish3"}));
  EXPECT_TRUE(h->log.Contains("Timer value = 1"));
  h->Seconds(0.9f);
  EXPECT_TRUE(Obj("monster").activeSelf());
  // At 0.9 seconds the monster is dying but still active, so it can be struck again. The score
  // must stay at 101, and the first routine must still end on time.
  monster.OnCollisionEnter2D(ContactFrom(Obj("rock"), {0, -1}));
  EXPECT_EQ(ScoreScript::scoreValue, 101) << "a dying monster ignores a second falling object";
  h->Seconds(0.2f);
  EXPECT_FALSE(Obj("monster").activeSelf());
}

// This object has both Bird and BirdHealth, and each starts a routine of its own: 101 + 102 = 203
// points, with popup and cues doubled. The meter gains its 8 only once, from 50 to 58. The contact
// has no point, so the strike from above plays no part.
TEST_F(TargetTest, ABirdCarryingTheMeterStartsTwoDeathRoutinesForTwoHundredAndThree) {
  auto& health = Get<BirdHealth>("bird");
  health.health = 50;
  Get<Monster>("monster").OnCollisionEnter2D(ContactFrom(Obj("bird"), {1, 0}, false));
  EXPECT_EQ(ScoreScript::scoreValue, 203);
  EXPECT_EQ(Popups(), 2);
  EXPECT_FLOAT_EQ(health.health, 58);
  EXPECT_EQ(Cues(), (std::vector<std::string>{"Crunch", "Squish3", "Crunch", "Squish3"}));
}

TEST_F(TargetTest, EachTouchOfACarrierWhileDyingStartsAnotherRoutine) {
  auto& monster = Get<MonsterWithAnimation>("animated");
  auto& health = Get<BirdHealth>("carrier");
  health.health = 10;
  monster.OnCollisionEnter2D(ContactFrom(Obj("carrier"), {1, 0}));
  EXPECT_EQ(ScoreScript::scoreValue, 101);
  EXPECT_FALSE(Get<engine::Animator>("animated").enabled()) << "the animator stops at death";
  h->Seconds(0.5f);
  // A carrier's touch is not held back by the death already under way. The second routine adds
  // 102, and the meter gains 8 per touch: 10, 18, 26.
  monster.OnCollisionEnter2D(ContactFrom(Obj("carrier"), {1, 0}));
  EXPECT_EQ(ScoreScript::scoreValue, 101 + 102);
  EXPECT_FLOAT_EQ(health.health, 26);
  EXPECT_FALSE(h->log.Contains("Timer value")) << "the animated kind writes no count-up lines";
}

TEST_F(TargetTest, AnAppleTouchedTwiceInItsLastSecondIsEatenTwice) {
  auto& health = Get<BirdHealth>("bird");
  health.health = 20;
  auto& apple = Get<AppleHits>("apple");
  apple.OnCollisionEnter2D(ContactFrom(Obj("rock"), {0, -1}));
  EXPECT_EQ(ScoreScript::scoreValue, 0) << "only a meter carrier eats it";
  apple.OnCollisionEnter2D(ContactFrom(Obj("bird"), {1, 0}));
  EXPECT_EQ(Get<engine::SpriteRenderer>("apple").sprite->path(), "sprites/level/apple_eaten.svg");
  h->Seconds(0.8f);
  // The apple is still active 0.8 seconds after the first bite, so this touch counts in full:
  // twice 750 points and twice 35 health, from 20 to 90. It does not extend the apple's time,
  // which is over 1.1 seconds after the first bite.
  apple.OnCollisionEnter2D(ContactFrom(Obj("bird"), {1, 0}));
  EXPECT_EQ(ScoreScript::scoreValue, 1500);
  EXPECT_FLOAT_EQ(health.health, 90);
  EXPECT_EQ(Cues(), (std::vector<std::string>{"Crunch", "Crunch"}));
  EXPECT_TRUE(h->log.Contains("An Apple Has Been Eaten!!!"));
  h->Seconds(0.3f);
  EXPECT_FALSE(Obj("apple").activeSelf());
}

TEST_F(TargetTest, ABirdFallingOntoAMonsterKillsItThroughPhysics) {
  ASSERT_TRUE(h->LoadText(R"({"objects": [
    {"id": "ground", "position": [0, -1, 0], "components": [{"type": "BoxCollider2D", "size": [10, 1]}]},
    {"id": "monster", "position": [0, 0, 0], "components": [
       {"type": "Rigidbody2D", "mass": 1}, {"type": "CircleCollider2D", "radius": 0.35}, {"type": "Monster"}]},
    {"id": "bird", "position": [3, 0, 0], "components": [
       {"type": "Rigidbody2D", "mass": 1, "gravityScale": 0},
       {"type": "CircleCollider2D", "radius": 0.3}, {"type": "Bird"}]}]})"));
  h->Frames(1);
  // Thrown sideways at the monster, as a launch would.
  auto& bird = Get<engine::Rigidbody2D>("bird");
  // Set after the first frame, so these values hold whatever the bird's own start-up did to the
  // body. The gap between the circles is 3 - 0.35 - 0.3 = 2.35, which a speed of 8 crosses in
  // about 0.3 seconds, within the half second below.
  bird.SetBodyType(engine::RigidbodyType2D::Dynamic);
  bird.SetVelocity({-8, 0});
  h->Seconds(0.5f);
  EXPECT_TRUE(Get<Monster>("monster")._hasDied);
  EXPECT_EQ(ScoreScript::scoreValue, 101);
  h->Seconds(1);
  EXPECT_FALSE(h->Find("monster")->activeSelf());
}

// The meter: a bird with both bars, as the level HUD has them.
class HealthTest : public LevelTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h->LoadText(R"({"objects": [
      {"id": "front", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
      {"id": "back", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
      {"id": "bird", "components": [{"type": "BirdHealth",
         "frontHealthBar": {"ref": "front", "component": "Image"},
         "backHealthBar": {"ref": "back", "component": "Image"}}]}]})"));
    h->Frames(1);
  }
  BirdHealth& meter() { return Get<BirdHealth>("bird"); }
  engine::UiImage& bar(const char* id) { return Get<engine::UiImage>(id); }
};

TEST_F(HealthTest, FrontBarDropsAtOnceAndTheRedBackBarChasesItInOneAndAHalfSeconds) {
  meter().TakeDamage(40);
  h->Frames(1);
  EXPECT_FLOAT_EQ(bar("front").fillAmount(), 0.6f);
  EXPECT_EQ(bar("back").color, engine::Color(1, 0, 0, 1));
  // After the first frame the back bar moved by (dt / 1.5)^2 of its way.
  const float t = (1 / 60.0f) / 1.5f;
  // With t at about 0.0111 the bar has moved by only 0.00005. A linear chase would have moved it
  // by 0.0044, far outside the tolerance, so the squared easing is really tested.
  EXPECT_NEAR(bar("back").fillAmount(), 1 - 0.4f * t * t, 1e-5f);
  h->Seconds(1.5f);
  EXPECT_FLOAT_EQ(bar("back").fillAmount(), 0.6f);
}

TEST_F(HealthTest, RisingHealthTurnsTheBackBarGreenAndTheFrontBarFollows) {
  meter().TakeDamage(50);
  // Two seconds let both bars settle at 0.5, so the green back bar and the lagging front bar come
  // from the healing alone.
  h->Seconds(2);
  meter().RestoreHealth(30);
  h->Frames(1);
  EXPECT_EQ(bar("back").color, engine::Color(0, 1, 0, 1));
  EXPECT_FLOAT_EQ(bar("back").fillAmount(), 0.8f);
  EXPECT_LT(bar("front").fillAmount(), 0.51f);
  h->Seconds(1.5f);
  EXPECT_FLOAT_EQ(bar("front").fillAmount(), 0.8f);
}

TEST_F(HealthTest, ValuesAreClampedAtTheMetersNextFrame) {
  meter().TakeDamage(20);
  h->Frames(1);
  meter().RestoreHealth(35);
  // 80 + 35 gives 115 until the meter's next frame cuts it to 100, so code that reads the health
  // in between can see a value above the maximum.
  EXPECT_FLOAT_EQ(meter().health, 115) << "no clamp inside the operation";
  h->Frames(1);
  EXPECT_FLOAT_EQ(meter().health, 100);
}

}  // namespace
}  // namespace vantor::testing
