/*
 * Follows collision layers from their JSON settings to the contacts they allow or prevent. The
 * parsing tests send text through a temporary file into PhysicsSettings::Load, while the scene
 * tests hand settings straight to Physics2D::Configure. Those settings belong to Physics2D and not
 * to a scene, so LayerTest saves them before a test and puts them back afterwards. Whether two
 * colliders met is judged by where the bodies come to rest and, in one test, by the contacts they
 * recorded.
 */
#include "engine/physics2d/physics2d.h"
#include "engine/physics2d/physics_settings.h"
#include "tests/engine/physics2d/physics_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace engine;

namespace vantor::testing {
namespace {

namespace fs = std::filesystem;

/// Physics settings read from a file of the test's own.
PhysicsSettings LoadSettings(const std::string& json) {
  std::string pattern = (fs::temp_directory_path() / "vantor-physics-XXXXXX").string();
  // mkstemp creates the file and overwrites the X's in place, so it needs the writable buffer, and
  // pattern holds the real path from here on.
  const int fd = mkstemp(pattern.data());
  EXPECT_GE(fd, 0);
  // Only the unique name is wanted; the file is opened again by path below.
  close(fd);
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before Load reads it.
  std::ofstream(pattern) << json;
  PhysicsSettings s = PhysicsSettings::Load(pattern);
  fs::remove(pattern);
  return s;
}

class LayerTest : public PhysicsTest {
 protected:
  void SetUp() override { saved_ = Physics2D::settings(); }
  // googletest calls this even after a failed ASSERT has left the test body, so changed settings
  // do not leak into later tests.
  void TearDown() override { Physics2D::Configure(saved_); }
  /// Debris passes through debris; everything else collides.
  static void UseDebrisLayer() {
    // Starts from the current settings so that fields other than the two layer lists keep their
    // values.
    PhysicsSettings s = Physics2D::settings();
    s.layers = {"Default", "Debris"};
    s.ignoredCollisions = {{"Debris", "Debris"}};
    Physics2D::Configure(s);
  }

 private:
  PhysicsSettings saved_;
};

TEST_F(LayerTest, SettingsNameLayersAndThePairsThatPassThrough) {
  const PhysicsSettings s = LoadSettings(R"({
    "continuousPhysics": false,
    "layers": ["Debris", "Ghost"],
    "ignoredCollisions": [["Debris", "Debris"], ["Default", "Ghost"]]
  })");
  EXPECT_TRUE(h.log.At(LogLevel::Error).empty());
  EXPECT_FALSE(s.continuousPhysics);
  // "Default" is not in the JSON, yet it takes index 0 and moves the listed layers up to 1 and 2.
  ASSERT_EQ(s.layers, (std::vector<std::string>{"Default", "Debris", "Ghost"}));
  EXPECT_EQ(s.LayerIndex("Ghost"), 2);
  EXPECT_EQ(s.LayerIndex("Nope"), -1);
  // Bit i of a mask stands for layer i, and an ignored pair clears a bit on both sides: Default
  // and Ghost lose bit 2 in mask 0 and bit 0 in mask 2.
  EXPECT_EQ(s.CollisionMask(0), 0xffff & ~0b100);  // Default passes through Ghost
  EXPECT_EQ(s.CollisionMask(1), 0xffff & ~0b010);  // Debris through Debris
  EXPECT_EQ(s.CollisionMask(2), 0xffff & ~0b001);  // Ghost through Default
  // Without the fields: one layer, everything collides, continuous physics on.
  const PhysicsSettings plain = LoadSettings("{}");
  EXPECT_TRUE(plain.continuousPhysics);
  EXPECT_EQ(plain.layers, std::vector<std::string>{"Default"});
  EXPECT_EQ(plain.CollisionMask(0), 0xffff);
}

TEST_F(LayerTest, BadLayerEntriesAreReportedAndSkipped) {
  struct Case {
    const char* json;
    const char* says;
    size_t layers;  // kept, with "Default"
    size_t ignored;
  };
  // Each entry holds exactly one mistake, and the valid parts around it must survive. The sixteen
  // letters plus "Default" make 17 layers, one more than a 16-bit mask can hold, so "P" is
  // dropped.
  const Case cases[] = {
      {R"({"layers": ["Debris", "Default"]})", "\"Default\"", 2, 0},
      {R"({"layers": ["Debris", "Debris"]})", "\"Debris\"", 2, 0},
      {R"({"layers": ["Debris", 3]})", " 3 ", 2, 0},
      {R"({"layers": ["A","B","C","D","E","F","G","H","I","J","K","L","M","N","O","P"]})", "\"P\"", 16, 0},
      {R"({"layers": "Debris"})", "\"layers\" must be", 1, 0},
      {R"({"layers": ["Debris"], "ignoredCollisions": [["Debris", "Nope"], ["Debris", "Debris"]]})", "\"Nope\"", 2, 1},
      {R"({"layers": ["Debris"], "ignoredCollisions": [["Debris"]]})", "[\"Debris\"]", 2, 0},
      {R"({"continuousPhysics": 1})", "\"continuousPhysics\" must be", 1, 0},
  };
  for (const Case& c : cases) {
    // Clearing the log makes the count of one below belong to this case alone.
    h.log.Clear();
    const PhysicsSettings s = LoadSettings(c.json);
    const auto errors = h.log.At(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << c.json;
    EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
    EXPECT_EQ(s.layers.size(), c.layers) << c.json;
    EXPECT_EQ(s.ignoredCollisions.size(), c.ignored) << c.json;
    // Holds for the last case too: a number where a bool belongs leaves the default of true in
    // place.
    EXPECT_TRUE(s.continuousPhysics) << c.json;
  }
}

TEST_F(LayerTest, CollidersOfLayersKeptApartPassThroughEachOther) {
  UseDebrisLayer();
  struct Case {
    const char* lower;
    const char* upper;
    bool restsOnTop;
  };
  const Case cases[] = {{"Default", "Default", true},
                        {"Debris", "Default", true},
                        {"Default", "Debris", true},
                        {"Debris", "Debris", false}};
  std::vector<GameObject*> uppers;
  float x = -12;
  for (const Case& c : cases) {
    // The columns stand at x = -6, 0, 6 and 12. Their grounds are 4 wide, which leaves gaps of 2,
    // so neighbouring cases do not touch.
    x += 6;
    Ground({x, -0.5f}, {4, 1});
    GameObject& lower = Box("Lower", {x, 0.51f});
    GameObject& upper = Box("Upper", {x, 2});
    lower.GetComponent<BoxCollider2D>()->SetLayer(c.lower);
    upper.GetComponent<BoxCollider2D>()->SetLayer(c.upper);
    upper.AddComponent<EventLog>();
    uppers.push_back(&upper);
  }
  h.Seconds(2);
  for (size_t i = 0; i < uppers.size(); ++i) {
    const std::string name = std::string(cases[i].upper) + " over " + cases[i].lower;
    // The ground's top is at 0, so a unit box rests at 0.5 on the ground and at 1.5 on another
    // box. At 0.5 the upper box shares its place with the lower one.
    EXPECT_NEAR(Pos(*uppers[i]).y, cases[i].restsOnTop ? 1.5f : 0.5f, 0.05f) << name;
    // Only what it rests on touched it: the lower box, or the ground through it.
    const auto& enters = uppers[i]->GetComponent<EventLog>()->enters;
    ASSERT_EQ(enters.size(), 1u) << name;
    EXPECT_EQ(enters[0].gameObject->name, cases[i].restsOnTop ? "Lower" : "Ground") << name;
  }
}

TEST_F(LayerTest, AColliderMovedToAnotherLayerAtRunTimeCollidesByItsNewLayer) {
  UseDebrisLayer();
  Ground();
  GameObject& lower = Box("Lower", {0, 0.51f});
  lower.GetComponent<BoxCollider2D>()->SetLayer("Debris");
  GameObject& upper = Box("Upper", {0, 2});
  auto& collider = *upper.GetComponent<BoxCollider2D>();
  collider.SetLayer("Debris");
  // Long enough for the upper box to be falling, but short enough that it has not reached the
  // lower one when its layer changes.
  h.Seconds(0.2f);
  collider.SetLayer("Default");  // still above the lower box: it now lands on it
  h.Seconds(2);
  EXPECT_EQ(collider.layer(), "Default");
  EXPECT_NEAR(Pos(upper).y, 1.5f, 0.05f);
}

TEST_F(LayerTest, AnUnknownLayerIsReportedOnceAndTheColliderSkipped) {
  GameObject& go = Box("Stray", {0, 2});
  auto& collider = *go.GetComponent<BoxCollider2D>();
  h.log.Clear();
  collider.SetLayer("Nowhere");
  // Switching the collider off and on makes it look up its layer again; the error count below must
  // stay at one.
  collider.SetEnabled(false);
  collider.SetEnabled(true);
  EXPECT_TRUE(collider.fixtures().empty());
  const auto errors = h.log.At(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("\"Stray\""), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("unknown layer \"Nowhere\""), std::string::npos) << errors[0];
}

TEST_F(LayerTest, WithoutContinuousPhysicsAFastBodyCanPassAThinStaticWall) {
  for (const bool continuous : {true, false}) {
    PhysicsSettings s = Physics2D::settings();
    s.continuousPhysics = continuous;
    Physics2D::Configure(s);
    // The scene is not reset between passes, so each gets a height of its own, away from the
    // other's wall and ball.
    const float y = continuous ? 20 : 30;
    Ground({5, y}, {0.1f, 4});
    GameObject& ball = Ball(continuous ? "Checked" : "Stepped", {0, y}, 0.05f);
    auto& rb = *ball.GetComponent<Rigidbody2D>();
    rb.SetGravityScale(0);
    // The centre stands at 4 after two steps and at 6 after three. With a radius of 0.05 the ball
    // overlaps the wall, 4.95 to 5.05, at neither, so only a check along the path can stop it.
    rb.SetVelocity({100, 0});  // two units a step: past the wall between two steps
    h.Seconds(0.2f);
    if (continuous) EXPECT_LT(Pos(ball).x, 5.0f);
    else EXPECT_GT(Pos(ball).x, 5.0f);
  }
}

}  // namespace
}  // namespace vantor::testing
