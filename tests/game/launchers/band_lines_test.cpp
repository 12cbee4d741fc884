/*
 * Checks the lines and the trail drawn while a bird is pulled back and let go. DragLine follows
 * birds of type BirdNew and moves on to the next one, while Dragline2 keeps the Bird it found
 * first. Both hold point 0 at the rest point, put point 1 on the dragged bird, and show the line
 * during the drag alone. The birdtrail test uses a scene of its own, where a release starts a
 * particle system if the press was on the object.
 */
#include "engine/core/game_object.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "game/launchers/birdtrail.h"
#include "game/launchers/drag_line.h"
#include "game/launchers/dragline2.h"
#include "game/level/bird.h"
#include "game/level/bird_new.h"
#include "tests/game/level/level_fixture.h"

namespace vantor::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

// Two birds of one kind resting at the origin, the second taking over after
// the first's reset wait, and a band with the line component under test.
std::string TwoBirds(const std::string& birdType, const std::string& birdFields, const std::string& lineType) {
  // next is pasted in as raw JSON, a reference or null. birdFields follows it directly, so any
  // extra fields have to begin with a comma.
  auto bird = [&](const char* id, bool active, const char* next) {
    return std::string(R"({"id": ")") + id + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "position": [0, 0, 0], "components": [
       {"type": "Rigidbody2D", "mass": 1}, {"type": "CircleCollider2D", "radius": 0.3},
       {"type": "SpriteRenderer"}, {"type": "BirdHealth"},
       {"type": ")" +
           birdType + R"(", "nextBird": )" + next + birdFields + "}]}";
  };
  // The line renderer is authored disabled, so finding it enabled later means that the line
  // component switched it on.
  return R"({"objects": [{"id": "pivot", "position": [0, 0, 0]},
    {"id": "band", "components": [{"type": "LineRenderer", "enabled": false}, {"type": ")" +
         lineType + R"("}]}, )" + bird("bird1", true, R"({"ref": "bird2"})") + ", " + bird("bird2", false, "null") +
         "]}";
}

class BandLineTest : public LevelTest {
 protected:
  engine::LineRenderer& line() { return Get<engine::LineRenderer>("band"); }
  // Both birds rest at the origin, so the press there takes whichever one is active. Two frames
  // follow the move, which gives the line a whole frame in which the bird has already moved.
  void Drag(Vector2 to) {
    h->PointerDown({0, 0});
    h->Frames(1);
    h->PointerMove(to);
    h->Frames(2);
  }
};

TEST_F(BandLineTest, DragLineRunsFromTheRestPointToTheDraggedBirdAndFindsTheNextBird) {
  ASSERT_TRUE(h->LoadText(TwoBirds("BirdNew", R"(, "pivot": {"ref": "pivot"}, "springRange": 1.5)", "DragLine")));
  h->Frames(1);
  // The fixed end is the birds' rest point with z at -0.1; the end at the bird uses the bird's own
  // z.
  EXPECT_EQ(line().GetPosition(0), Vector3(0, 0, -0.1f));
  EXPECT_FALSE(line().enabled());

  Drag({-1, -0.5f});
  ASSERT_TRUE(Get<BirdNew>("bird1").IsDragging());
  EXPECT_TRUE(line().enabled());
  // The line is compared with where the bird really is, not with the pointer, since a bird may
  // limit its drag. This pull is about 1.12 long and stays within the springRange of 1.5.
  const Vector3 held = h->Find("bird1")->transform().position();
  EXPECT_EQ(line().GetPosition(1), held);
  EXPECT_NEAR(held.x, -1, 1e-3f);

  h->PointerUp();
  h->Frames(1);
  EXPECT_FALSE(line().enabled()) << "hidden from the release on";

  // The first bird hands over after its reset delay, and the extra 0.1 s puts the check clearly
  // past that moment.
  h->Seconds(BirdNew::kResetDelay + 0.1f);
  ASSERT_TRUE(h->Find("bird2")->activeSelf());
  ASSERT_FALSE(h->Find("bird1")->activeSelf());
  // Compares addresses: both birds have the same type and fields, so only identity tells which of
  // them is held.
  EXPECT_EQ(Get<DragLine>("band")._bird.get(), &Get<BirdNew>("bird2")) << "the bird that took over is found";
  Drag({-0.5f, 0.8f});
  EXPECT_TRUE(line().enabled());
  EXPECT_EQ(line().GetPosition(1), h->Find("bird2")->transform().position());
  EXPECT_EQ(line().GetPosition(0), Vector3(0, 0, -0.1f)) << "the fixed end stays where it was set";
}

TEST_F(BandLineTest, Dragline2FollowsTheDraggingOfTheBirdItFoundFirst) {
  ASSERT_TRUE(h->LoadText(TwoBirds("Bird", R"(, "_maxDragDistance": 2)", "Dragline2")));
  h->Frames(1);
  EXPECT_EQ(line().GetPosition(0), Vector3(0, 0, -0.1f));
  // The pull is about 1.58 long, within the authored maximum of 2.
  Drag({-1.5f, 0.5f});
  ASSERT_TRUE(Get<Bird>("bird1").IsDragging());
  EXPECT_TRUE(line().enabled());
  EXPECT_EQ(line().GetPosition(1), h->Find("bird1")->transform().position());
  h->PointerUp();
  h->Frames(1);
  EXPECT_FALSE(line().enabled());
  h->Seconds(Bird::kResetDelay + 0.1f);
  // By now the first bird's reset delay has passed, yet the reference has not moved on, unlike
  // DragLine's.
  EXPECT_EQ(Get<Dragline2>("band")._bird.get(), &Get<Bird>("bird1")) << "looked up once, before the first frame";
}

TEST_F(BandLineTest, WithoutABirdOfTheirKindTheLinesStayHidden) {
  for (const char* lineType : {"DragLine", "Dragline2"}) {
    Restart();
    // The scene's birds are of the other kind.
    const bool forNew = std::string(lineType) == "DragLine";
    // Each line type gets the kind of bird it does not look for: DragLine gets Bird and Dragline2
    // gets BirdNew. The pivot field is passed for BirdNew alone.
    ASSERT_TRUE(
        h->LoadText(TwoBirds(forNew ? "Bird" : "BirdNew", forNew ? "" : R"(, "pivot": {"ref": "pivot"})", lineType)));
    h->Frames(1);
    Drag({-1, 0});
    EXPECT_FALSE(line().enabled()) << lineType;
    // Finding no bird is an accepted state, so nothing may be logged as an error even while
    // another bird is dragged.
    EXPECT_TRUE(h->log.At(engine::LogLevel::Error).empty()) << lineType;
  }
}

TEST_F(BandLineTest, TheTrailStartsWhenThePointerLetsGoOfItsObject) {
  ASSERT_TRUE(h->LoadText(R"({"objects": [
    {"id": "bird", "position": [0, 0, 0], "components": [{"type": "CircleCollider2D", "radius": 0.3},
       {"type": "birdtrail", "_particleSystem": {"ref": "trail", "component": "ParticleSystem"}}],
     "children": [{"id": "trail", "components": [{"type": "ParticleSystem", "playOnAwake": false, "rate": 20}]}]}]})"));
  h->Frames(1);
  auto& trail = Get<engine::ParticleSystem>("trail");
  // Far outside the collider's radius of 0.3, so this press and release do not belong to the bird.
  // The later press at (0.1, 0) lies inside it.
  h->PointerDown({3, 3});
  h->Frames(1);
  h->PointerUp();
  h->Frames(1);
  EXPECT_FALSE(trail.isPlaying()) << "a release elsewhere";
  h->PointerDown({0.1f, 0});
  h->Frames(1);
  EXPECT_FALSE(trail.isPlaying()) << "not on the press";
  h->PointerUp();
  h->Frames(1);
  // playOnAwake is false in the scene, so the playing state can only come from the release.
  EXPECT_TRUE(trail.isPlaying());
}

}  // namespace
}  // namespace vantor::testing
