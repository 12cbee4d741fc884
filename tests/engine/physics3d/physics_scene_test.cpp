/*
 * Checks that each scene owns a separate physics world, reached through a PhysicsScene handle. The
 * tests step worlds by hand or automatically, move objects between scenes, unload scenes under
 * live handles, and load bodies and colliders from JSON text. Tests that step by hand switch
 * automatic stepping off first, because otherwise frames would advance the worlds as well.
 */
#include "engine/physics3d/physics_scene.h"
#include "engine/core/scene_manager.h"
#include "tests/engine/physics3d/physics3d_fixture.h"

using namespace engine;

namespace vantor::testing {
namespace {

class PhysicsSceneTest : public Physics3DTest {};

TEST_F(PhysicsSceneTest, AutomaticSteppingOffLeavesWorldsToManualSteps) {
  GameObject& box = Box("Box", {0, 10, 0});
  Physics3D::SetAutoSimulation(false);
  Steps(20);
  // Compared exactly: 20 steps go by and the transform must not change at all.
  EXPECT_EQ(box.transform().position().y, 10);

  const PhysicsScene world = PhysicsScene::Active();
  ASSERT_TRUE(world.IsValid());
  EXPECT_TRUE(world.Simulate(0.02f));
  // Velocity is updated before position, so even the first step moves the box: 9.81 x 0.02 x 0.02
  // is about 0.0039, giving 9.9961. Updating position first would leave it at 10.
  EXPECT_NEAR(box.transform().position().y, 10 - 9.81f * 0.02f * 0.02f, 1e-5f);
  // A step of zero or negative length is refused and reported by the return value.
  EXPECT_FALSE(world.Simulate(0));
  EXPECT_FALSE(world.Simulate(-1));
}

TEST_F(PhysicsSceneTest, ACreatedSceneHasAWorldOfItsOwnAndSteppingOneLeavesTheOtherStill) {
  Physics3D::SetAutoSimulation(false);
  const SceneHandle created = SceneManager::CreateScene("Prediction");
  ASSERT_TRUE(created.IsValid());
  EXPECT_EQ(created.get()->name(), "Prediction");
  GameObject& here = Box("Here", {0, 10, 0});
  GameObject& there = Box("There", {0, 10, 0}, created.get());
  const PhysicsScene active = PhysicsScene::Active();
  const PhysicsScene own(created);
  EXPECT_FALSE(active == own);

  // Ten steps drop the box by 0.003924 x 55, about 0.22, well past the 9.9 limit checked below.
  for (int i = 0; i < 10; ++i) own.Simulate(0.02f);
  EXPECT_EQ(here.transform().position().y, 10);
  EXPECT_LT(there.transform().position().y, 9.9f);
  const float thereY = there.transform().position().y;
  active.Simulate(0.02f);
  EXPECT_LT(here.transform().position().y, 10);
  EXPECT_EQ(there.transform().position().y, thereY);

  // A ground in one world holds up nothing of the other.
  Ground();
  // With the earlier ten steps this is a fall of about 24 units. The ground was made in the active
  // scene at the same place, so a shared world would have stopped the box at y = 0.5.
  for (int i = 0; i < 100; ++i) own.Simulate(0.02f);
  EXPECT_LT(there.transform().position().y, -1.0f);
}

TEST_F(PhysicsSceneTest, AMovedObjectTakesItsBodiesIntoTheOtherWorld) {
  const SceneHandle created = SceneManager::CreateScene("Other");
  Ground(created.get());
  GameObject& box = Box("Box", {0, 3, 0});
  // The child has a collider but no body of its own, so its shape belongs to the box's body and
  // has to change worlds along with it.
  GameObject& child = h.scene().CreateObject("Child", &box.transform());
  child.transform().SetLocalPosition({0, 1, 0});
  child.AddComponent<SphereCollider>().SetRadius(0.25f);
  Steps(5);
  // Taken after five steps of falling, about -0.98, so a body rebuilt at rest in the new world
  // would fail the comparison after the move.
  const float vy = box.GetComponent<Rigidbody>()->velocity().y;
  ASSERT_TRUE(SceneManager::MoveGameObjectToScene(&box, created));
  EXPECT_EQ(&box.scene(), created.get());
  EXPECT_EQ(&child.scene(), created.get());
  EXPECT_NEAR(box.GetComponent<Rigidbody>()->velocity().y, vy, 1e-5f);  // it keeps moving
  Steps(150);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);  // landed on the other scene's ground
  // The body must point at the new scene's world itself; landing on the ground there shows the
  // same thing by its effect.
  EXPECT_EQ(box.GetComponent<Rigidbody>()->world(), created.get()->FindData<PhysicsWorld3D>());

  // Only roots move, and only into loaded scenes.
  EXPECT_FALSE(SceneManager::MoveGameObjectToScene(&child, h.scene().handle()));
  EXPECT_FALSE(SceneManager::MoveGameObjectToScene(&box, SceneHandle()));
  // Each refused move logs one error, and the successful one above logs none.
  EXPECT_EQ(h.log.At(LogLevel::Error).size(), 2u);
}

TEST_F(PhysicsSceneTest, HandlesGoInvalidWhenTheirScenesUnload) {
  const SceneHandle created = SceneManager::CreateScene("Prediction");
  GameObject& box = Box("Box", {0, 3, 0}, created.get());
  const Ref<GameObject> boxRef(&box);
  // This handle stays tied to the scene that was active when it was taken. It does not pass on to
  // the next active scene, so it goes invalid below as well.
  const PhysicsScene active = PhysicsScene::Active();
  const PhysicsScene own(created);
  // Loading destroys the old scenes and their objects. From here on the box reference must not be
  // used; the Ref can still be asked, and turns false.
  ASSERT_TRUE(h.LoadText(R"({ "name": "Next", "objects": [] })"));
  EXPECT_FALSE(created.IsValid());
  EXPECT_FALSE(own.IsValid());
  EXPECT_FALSE(active.IsValid());
  EXPECT_FALSE(own.Simulate(0.02f));
  EXPECT_FALSE(boxRef);
  EXPECT_EQ(h.runtime().loadedScenes().size(), 2u);  // the new scene and the survivors
  // No value is checked: the frames simply have to run with the old worlds gone.
  Steps(3);
}

TEST_F(PhysicsSceneTest, ContentFilesSetTheBodiesAndCollidersFields) {
  ASSERT_TRUE(h.LoadText(R"({ "name": "Test", "objects": [
    { "id": "ball", "position": [0, 5, 0], "components": [
      { "type": "Rigidbody", "mass": 3, "drag": 0.5, "useGravity": false, "velocity": [1, 0, 0],
        "constraints": ["FreezePositionZ", "FreezeRotation"] },
      { "type": "SphereCollider", "radius": 0.3, "bounciness": 0.8, "center": [0, 0.1, 0] } ] },
    { "id": "wall", "components": [ { "type": "CapsuleCollider", "direction": "X", "height": 4, "isTrigger": true } ] }
  ] })"));
  auto* rb = h.Find("ball")->GetComponent<Rigidbody>();
  EXPECT_EQ(rb->mass(), 3);
  EXPECT_FALSE(rb->useGravity());
  EXPECT_TRUE(Has(rb->constraints(), RigidbodyConstraints::FreezePositionZ));
  // FreezeRotation in the file stands for a group of flags, so testing one axis of it succeeds,
  // while the X position was not listed and stays free.
  EXPECT_TRUE(Has(rb->constraints(), RigidbodyConstraints::FreezeRotationY));
  EXPECT_FALSE(Has(rb->constraints(), RigidbodyConstraints::FreezePositionX));
  Steps(10);
  // Ten steps at a speed of 1 would give 0.2; drag brings that down to about 0.19. The height
  // stays at 5 because gravity is off for this body.
  EXPECT_GT(h.Find("ball")->transform().position().x, 0.1f);
  EXPECT_NEAR(h.Find("ball")->transform().position().y, 5, 1e-5f);

  EXPECT_FALSE(h.LoadText(R"({ "name": "Bad", "objects": [
    { "id": "ball", "components": [ { "type": "Rigidbody", "constraints": ["FreezeUp"] } ] } ] })",
                          "bad.json"));
  const auto errors = h.log.At(LogLevel::Error);
  // The count covers the whole test, so it also shows that the valid file above loaded without an
  // error.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("bad.json"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("constraints"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace vantor::testing
