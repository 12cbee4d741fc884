/*
 * Checks how the camera converts between screen, viewport and world points on a 1920 x 1080
 * screen. A parameterized round trip covers cameras that are moved, zoomed and turned, and fixed
 * cases pin down actual values at the centre and the top-right corner. The last test ties the
 * tagged main camera to the engine's ScreenView.
 */
#include "tests/engine/render/render_fixture.h"

#include "engine/core/screen_view.h"

namespace vantor::testing {
namespace {

using engine::Vector3;

struct CameraCase {
  Vector3 position;
  float size;
  float angle;
};

class CameraConversions : public RenderFixture, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(CameraConversions, ScreenWorldAndViewportRoundTrip) {
  const CameraCase c = GetParam();
  camera->transform().SetPosition(c.position);
  camera->transform().SetAngleZ(c.angle);
  camera->orthographicSize = c.size;
  // Two opposite corners, a point off centre, and the centre at depth 0.
  for (Vector3 screen : {Vector3(0, 0, 10), Vector3(1920, 1080, 10), Vector3(310, 200, 4), Vector3(960, 540, 0)}) {
    // The depth adds to the camera's own z: with the camera at -20, screen z 4 gives world z -16.
    const Vector3 world = camera->ScreenToWorldPoint(screen);
    EXPECT_NEAR(world.z, c.position.z + screen.z, 1e-4f);  // z is the depth in front of the camera
    const Vector3 back = camera->WorldToScreenPoint(world);
    EXPECT_NEAR(back.x, screen.x, 1e-2f);
    EXPECT_NEAR(back.y, screen.y, 1e-2f);
    EXPECT_NEAR(back.z, screen.z, 1e-4f);
    const Vector3 viewport = camera->ScreenToViewportPoint(screen);
    EXPECT_NEAR(viewport.x, screen.x / 1920, 1e-6f);
    EXPECT_NEAR(viewport.y, screen.y / 1080, 1e-6f);
    // The way through the viewport has to reach the same world point as the direct one.
    const Vector3 viaViewport = camera->ViewportToWorldPoint(viewport);
    EXPECT_NEAR(viaViewport.x, world.x, 1e-3f);
    EXPECT_NEAR(viaViewport.y, world.y, 1e-3f);
  }
}

// The plain camera, one moved and zoomed, and one also turned by 30 degrees, where x and y mix.
INSTANTIATE_TEST_SUITE_P(Cameras, CameraConversions,
                         ::testing::Values(CameraCase{{0, 0, -10}, 5, 0}, CameraCase{{3.5f, -2, -10}, 7.5f, 0},
                                           CameraCase{{-1, 4, -20}, 2, 30}));

TEST_F(RenderFixture, ScreenCentreAndEdgesMapToTheViewOfTheCamera) {
  camera->transform().SetPosition({2, 1, -10});
  camera->orthographicSize = 4;
  const Vector3 centre = camera->ScreenToWorldPoint({960, 540, 10});
  EXPECT_NEAR(centre.x, 2, 1e-5f);
  EXPECT_NEAR(centre.y, 1, 1e-5f);
  // Viewport (1, 1) is the top-right corner: x is 2 + 4 * 1.778 = 9.11.
  const Vector3 top = camera->ViewportToWorldPoint({1, 1, 0});
  EXPECT_NEAR(top.y, 1 + 4, 1e-4f);  // half the height is the orthographic size
  EXPECT_NEAR(top.x, 2 + 4 * 1920.0f / 1080.0f, 1e-3f);
}

TEST_F(RenderFixture, MainCameraIsTheEngineScreenViewAndNeedsItsTag) {
  camera->transform().SetPosition({5, 0, -10});
  EXPECT_EQ(engine::Camera::main(), camera);
  // The camera stands at x = 5, so world (5, 0) falls on the screen's middle.
  const engine::Vector2 s = engine::ScreenView::Current().WorldToScreen({5, 0});
  EXPECT_NEAR(s.x, 960, 1e-3f);
  EXPECT_NEAR(s.y, 540, 1e-3f);

  // The tag counts at the time of the call, so a change takes effect without a new frame.
  camera->gameObject().tag = "Untagged";
  EXPECT_EQ(engine::Camera::main(), nullptr);
  // Without a main camera the default view holds: the origin in the middle.
  EXPECT_NEAR(engine::ScreenView::Current().WorldToScreen({0, 0}).x, 960, 1e-3f);
}

}  // namespace
}  // namespace vantor::testing
