/*
 * Draws small scenes and compares single pixels of the frame read back with the colours they
 * should have. Tests usually build objects with Square or the harness, set their fields, then call
 * Frame, which draws at once, so changes have to come before it. PixelAt finds a pixel from a
 * world point through the main camera, which lets the tests reason in world units. The last test
 * does without the fixture: it steps a headless Application of its own and reads the PNG that it
 * writes.
 */
#include "tests/engine/render/render_fixture.h"

#include "engine/app/application.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"

#include <filesystem>

namespace vantor::testing {
namespace {

using engine::Color;
using engine::SortingLayer;
using engine::SpriteRenderer;

// Adds an object with the square sprite, 1 x 1 world unit, centred on `at`. Callers may swap the
// sprite or set other fields on the returned renderer before drawing.
SpriteRenderer& Square(Harness& h, const std::string& name, engine::Vector3 at, Color color) {
  engine::GameObject& go = h.Create(name);
  go.transform().SetPosition(at);
  auto& sr = go.AddComponent<SpriteRenderer>();
  const auto square = engine::Sprite::Load("sprites/square.svg");
  // ASSERT needs a function returning void, so a failed load is recorded here and the renderer is
  // returned without a sprite.
  EXPECT_TRUE(square) << square.error().message;
  if (square) sr.sprite = *square;
  sr.color = color;
  return sr;
}

struct SortCase {
  SortingLayer firstLayer;
  int firstOrder;
  SortingLayer secondLayer;
  int secondOrder;
  bool firstOnTop;
};

class Sorting : public RenderFixture, public ::testing::WithParamInterface<SortCase> {};

TEST_P(Sorting, HigherLayerThenHigherOrderDrawsOver) {
  const SortCase c = GetParam();
  // Red covers x from -0.5 to 0.5 and blue from -0.25 to 0.75. So 0.1 lies on both, -0.4 on red
  // alone and 0.65 on blue alone.
  SpriteRenderer& first = Square(h, "red", {0, 0, 0}, {1, 0, 0, 1});
  SpriteRenderer& second = Square(h, "blue", {0.25f, 0, 0}, {0, 0, 1, 1});
  first.sortingLayer = c.firstLayer;
  first.sortingOrder = c.firstOrder;
  second.sortingLayer = c.secondLayer;
  second.sortingOrder = c.secondOrder;
  const engine::Image frame = Frame();
  EXPECT_TRUE(
      Near(PixelAt(frame, {0.1f, 0}), c.firstOnTop ? std::array<int, 3>{255, 0, 0} : std::array<int, 3>{0, 0, 255}));
  // Where only one of them lies, that one shows whatever the order.
  EXPECT_TRUE(Near(PixelAt(frame, {-0.4f, 0}), {255, 0, 0}));
  EXPECT_TRUE(Near(PixelAt(frame, {0.65f, 0}), {0, 0, 255}));
}

// With equal layer and order the object created later ends on top. The layer outweighs the order:
// Foreground at -5 covers Default at 9, and UI at -9 covers Foreground at 0.
INSTANTIATE_TEST_SUITE_P(Layers, Sorting,
                         ::testing::Values(SortCase{SortingLayer::Default, 0, SortingLayer::Default, 0,
                                                    false},  // scene order
                                           SortCase{SortingLayer::Default, 2, SortingLayer::Default, 1, true},
                                           SortCase{SortingLayer::Foreground, -5, SortingLayer::Default, 9, true},
                                           SortCase{SortingLayer::Default, 0, SortingLayer::Background, 9, true},
                                           SortCase{SortingLayer::Foreground, 0, SortingLayer::UI, -9, false}));

TEST_F(RenderFixture, DisabledOrInactiveRenderersAreNotDrawn) {
  SpriteRenderer& a = Square(h, "a", {-2, 0, 0}, {1, 1, 1, 1});
  SpriteRenderer& b = Square(h, "b", {2, 0, 0}, {1, 1, 1, 1});
  // Two separate switches: the component's own and that of its whole object.
  a.SetEnabled(false);
  b.gameObject().SetActive(false);
  const engine::Image frame = Frame();
  EXPECT_TRUE(Near(PixelAt(frame, {-2, 0}), {0, 0, 0}));
  EXPECT_TRUE(Near(PixelAt(frame, {2, 0}), {0, 0, 0}));
}

TEST_F(RenderFixture, SpriteTintFlipAndSidecarPivot) {
  auto bird = engine::Sprite::Load("sprites/test_bird.svg");
  ASSERT_TRUE(bird) << bird.error().message;
  EXPECT_EQ(bird->image().width, 200);  // the sidecar asks for 200 pixels per unit
  // 200 pixels at 200 per unit make 1 unit.
  EXPECT_NEAR(bird->worldSize().x, 1.0f, 1e-6f);
  auto post = engine::Sprite::Load("sprites/test_pivot.png");
  ASSERT_TRUE(post) << post.error().message;
  // The middle of the bottom edge, with y counted upwards.
  EXPECT_EQ(post->pivot(), engine::Vector2(0.5f, 0.0f));
  EXPECT_EQ(post->pixels().height, 200);

  // The post stands on its pivot: above (0, 0) it is drawn, below it is not.
  engine::GameObject& go = h.Create("post");
  auto& sr = go.AddComponent<SpriteRenderer>();
  sr.sprite = *post;
  sr.color = {1, 1, 0, 1};  // the green post tinted yellow leaves only green
  const engine::Image frame = Frame();
  // The tint multiplies channel by channel, so yellow keeps red and green and turns blue to 0.
  const auto above = PixelAt(frame, {0, 1});
  EXPECT_TRUE(Near(above, {0x5d, 0xbb, 0x00}, 4));  // #5dbb4a without its blue
  EXPECT_TRUE(Near(PixelAt(frame, {0, -0.5f}), {0, 0, 0}));

  const auto missing = engine::Sprite::Load("sprites/no_such.svg");
  ASSERT_FALSE(missing);
  // The error names the .png looked for, though an .svg was asked for.
  EXPECT_NE(missing.error().message.find("no_such.png"), std::string::npos);
}

// A sprite decoded ahead on a thread of its own is the one a plain load gives: the same
// pixels, pixels per unit and pivot from its sidecar; a missing one still fails at its load.
TEST_F(RenderFixture, PreloadedSpritesMatchPlainLoads) {
  // Starts from an empty cache, so that the plain load does not return a sprite left by someone
  // else.
  engine::Sprite::ClearCache();
  const auto plain = engine::Sprite::Load("sprites/test_bird.svg");
  ASSERT_TRUE(plain) << plain.error().message;
  // A copy, for comparing after the cache has been emptied.
  const engine::Image expected = plain->image();
  const float ppu = plain->pixelsPerUnit();
  // Emptied again, or the preload would find the sprite cached and the test would compare it with
  // itself.
  engine::Sprite::ClearCache();
  engine::Sprite::Preload("sprites/test_bird.svg");
  engine::Sprite::Preload("sprites/test_bird.svg");  // under way already: nothing more
  engine::Sprite::Preload("sprites/no_such.svg");
  const auto ahead = engine::Sprite::Load("sprites/test_bird.svg");
  ASSERT_TRUE(ahead) << ahead.error().message;
  EXPECT_EQ(ahead->image().width, expected.width);
  EXPECT_EQ(ahead->image().height, expected.height);
  EXPECT_EQ(ahead->image().rgba, expected.rgba);
  EXPECT_EQ(ahead->pixelsPerUnit(), ppu);
  EXPECT_EQ(ahead->path(), "sprites/test_bird.svg");
  // The same pointer means the same sprite object, not an equal second one.
  EXPECT_EQ(engine::Sprite::Load("sprites/test_bird.svg").value().get(), ahead.value().get());  // cached from now on
  engine::Sprite::Preload("sprites/test_bird.svg");                                             // cached: nothing to do
  EXPECT_EQ(engine::Sprite::Load("sprites/test_bird.svg").value().get(), ahead.value().get());
  EXPECT_FALSE(engine::Sprite::Load("sprites/no_such.svg"));
}

using Rgb = std::array<int, 3>;
constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

struct OrientationCase {
  const char* name;
  bool flipX, flipY;
  float angle;
  std::array<Rgb, 4> want;  // at the top-left, top-right, bottom-left and bottom-right quarters
};

class Orientation : public RenderFixture, public ::testing::WithParamInterface<OrientationCase> {};
// Lets gtest print a case by its name instead of its raw bytes. It is found through the argument's
// type, so it has to stay in the same namespace as the struct.
void PrintTo(const OrientationCase& c, std::ostream* out) { *out << c.name; }

// A square of four colours shows any flip or turn, since no two quarters look alike.
TEST_P(Orientation, FlipsMirrorThePictureBeforeTheObjectTurnsIt) {
  const OrientationCase& c = GetParam();
  engine::Image quarters(2, 2);  // red, green over blue, white
  // RGBA rows from the top down.
  quarters.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  SpriteRenderer& sr = Square(h, "s", {3, 1, 0}, {1, 1, 1, 1});
  sr.sprite = engine::Sprite::FromImage(quarters, 1);  // 2 x 2 world units
  sr.flipX = c.flipX;
  sr.flipY = c.flipY;
  sr.transform().SetAngleZ(c.angle);
  const engine::Image frame = Frame();
  // The sprite spans x from 2 to 4 and y from 1 - 1 to 1 + 1; these are the centres of its
  // quarters, in the order of `want`.
  const engine::Vector2 at[4] = {{2.5f, 1.5f}, {3.5f, 1.5f}, {2.5f, 0.5f}, {3.5f, 0.5f}};
  for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(Near(PixelAt(frame, at[i]), c.want[i])) << c.name << " quarter " << i;
}

// Positive angles turn counter-clockwise: at 90 degrees the top-right green comes to the top left.
// flipXThenTurn proves the order: flipping first gives red, blue, green, white, while turning
// first would give white, green, blue, red.
INSTANTIATE_TEST_SUITE_P(
    Sprites, Orientation,
    ::testing::Values(OrientationCase{"upright", false, false, 0, {kRed, kGreen, kBlue, kWhite}},
                      OrientationCase{"flipX", true, false, 0, {kGreen, kRed, kWhite, kBlue}},
                      OrientationCase{"flipY", false, true, 0, {kBlue, kWhite, kRed, kGreen}},
                      OrientationCase{"both", true, true, 0, {kWhite, kBlue, kGreen, kRed}},
                      OrientationCase{"quarterTurn", false, false, 90, {kGreen, kWhite, kRed, kBlue}},
                      OrientationCase{"flipXThenTurn", true, false, 90, {kRed, kBlue, kGreen, kWhite}},
                      OrientationCase{"halfTurn", false, false, 180, {kWhite, kBlue, kGreen, kRed}}),
    [](const auto& test) { return std::string(test.param.name); });

// `inside` is a visible point on the sprite, `outside` a visible point next to it.
struct EdgeCase {
  const char* name;
  engine::Vector3 position;
  float angle;
  engine::Vector2 inside, outside;
};

class ScreenEdges : public RenderFixture, public ::testing::WithParamInterface<EdgeCase> {};
void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.name; }

TEST_P(ScreenEdges, SpritesPartlyOffScreenShowTheirVisiblePart) {
  const EdgeCase& c = GetParam();
  // In the corner case the square ends at x = -8.389, between the points at -8.7 and -8.2. In
  // bottomTurned its tip reaches 0.707 above y = -5. There (0.5, -4.6) is off the square, since
  // 0.5 + 0.4 exceeds 0.707, yet within its bounding box, so filling the box would fail.
  SpriteRenderer& sr = Square(h, "s", c.position, {1, 0, 0, 1});  // 1 x 1 world unit
  sr.transform().SetAngleZ(c.angle);
  const engine::Image frame = Frame();
  EXPECT_TRUE(Near(PixelAt(frame, c.inside), {255, 0, 0})) << c.name;
  EXPECT_TRUE(Near(PixelAt(frame, c.outside), {0, 0, 0})) << c.name;
}

// The screen spans x in [-8.89, 8.89] and y in [-5, 5].
INSTANTIATE_TEST_SUITE_P(Sprites, ScreenEdges,
                         ::testing::Values(EdgeCase{"topLeftCorner", {-8.889f, 5, 0}, 0, {-8.7f, 4.8f}, {-8.2f, 4.8f}},
                                           EdgeCase{"bottomTurned", {0, -5, 0}, 45, {0, -4.5f}, {0.5f, -4.6f}},
                                           EdgeCase{"rightTurned", {8.8f, 0.5f, 0}, 30, {8.85f, 0.5f}, {8.85f, 1.4f}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(RenderFixture, TranslucentSpritesBlendOverWhatIsBehind) {
  camera->backgroundColor = {0, 0, 1, 1};
  engine::Image halfClear(1, 1);
  halfClear.rgba = {255, 0, 0, 128};
  SpriteRenderer& glass = Square(h, "glass", {-2, 0, 0}, {1, 1, 1, 1});
  // One pixel at one pixel per unit covers a whole world unit.
  glass.sprite = engine::Sprite::FromImage(halfClear, 1);
  Square(h, "faded", {2, 0, 0}, {1, 1, 1, 0.5f});  // an opaque white sprite at half alpha
  const engine::Image frame = Frame();
  // Alpha 128/255 is 0.502: red becomes 128 and the blue behind keeps 255 * 0.498 = 127.
  EXPECT_TRUE(Near(PixelAt(frame, {-2, 0}), {128, 0, 127}, 2));
  // Half white over blue: red and green rise to 128, while blue stays full.
  EXPECT_TRUE(Near(PixelAt(frame, {2, 0}), {128, 128, 255}, 2));
}

TEST_F(RenderFixture, LineRendererDrawsItsWidthAlongThePoints) {
  engine::GameObject& go = h.Create("line");
  auto& line = go.AddComponent<engine::LineRenderer>();
  line.SetPositionCount(3);
  line.SetPositions({{-4, 0, 0}, {0, 0, 0}, {0, 3, 0}});
  // Half the width lies on either side of the line, so it reaches 0.25: 0.2 is on it and 0.4 is
  // off.
  line.startWidth = line.endWidth = 0.5f;
  line.color = {0, 1, 0, 1};
  const engine::Image frame = Frame();
  EXPECT_TRUE(Near(PixelAt(frame, {-2, 0.2f}), {0, 255, 0}));
  EXPECT_TRUE(Near(PixelAt(frame, {-2, 0.4f}), {0, 0, 0}));
  // On the second segment, which runs up from (0, 0) to (0, 3).
  EXPECT_TRUE(Near(PixelAt(frame, {0.2f, 2}), {0, 255, 0}));
  EXPECT_TRUE(Near(PixelAt(frame, {2, 2}), {0, 0, 0}));

  line.SetPosition(7, {1, 1, 1});  // outside the list: warned, nothing changes
  EXPECT_EQ(line.positionCount(), 3);
  EXPECT_TRUE(LogHas(h.log, "out of bounds"));
}

TEST_F(RenderFixture, ParticlesBurstFallAndEnd) {
  engine::GameObject& go = h.Create("sparks");
  auto& ps = go.AddComponent<engine::ParticleSystem>();  // plays on awake: one burst of 10, 1 s each
  ps.gravity = 1;
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_EQ(ps.particleCount(), 10);
  // 59 frames of 1/60 s are just short of the 1 s lifetime. The two frames below pass it, with one
  // to spare for rounding.
  h.Frames(59);
  EXPECT_EQ(ps.particleCount(), 10);
  EXPECT_TRUE(ps.isPlaying());
  h.Frames(2);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());

  // The same system is set up again after it has run out, now as a steady stream without a burst.
  ps.lifetime = 0.5f;
  ps.rate = 60;
  ps.burst = 0;
  ps.looping = true;
  ps.Play();
  h.Frames(30);  // half a second at 60 per second
  // Births and deaths balance at 60 per second * 0.5 s = 30; one more or less depends on which
  // frame a particle falls in.
  EXPECT_NEAR(ps.particleCount(), 30, 1);
  ps.Stop();
  // Not playing means no longer emitting: particles already out may live on, which is why the
  // count is followed further.
  EXPECT_FALSE(ps.isPlaying());
  const int before = ps.particleCount();
  h.Frames(1);
  EXPECT_LE(ps.particleCount(), before);  // no new ones after Stop
  // 40 frames are 0.67 s, longer than the 0.5 s that the youngest particle has left.
  h.Frames(40);
  EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(RenderFixture, ParticlesAreDrawnWithTheirColour) {
  engine::GameObject& go = h.Create("puff");
  auto& ps = go.AddComponent<engine::ParticleSystem>();
  // Without speed the particles stay at the origin, where the pixel is read.
  ps.speed = 0;
  ps.size = 1;
  ps.color = {1, 0.5f, 0, 1};
  // Equal to the start colour, so the result does not depend on a particle's age.
  ps.endColor = {1, 0.5f, 0, 1};
  ps.Play();
  EXPECT_TRUE(Near(PixelAt(Frame(), {0, 0}), {255, 128, 0}));
}

TEST_F(RenderFixture, SceneFilesNameSpritesAndLayersOrAreRefused) {
  // The scene brings its own tagged camera, whose background colour is checked below at (-3, 3),
  // away from the block.
  ASSERT_TRUE(h.LoadText(R"({"name": "S", "objects": [
    {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#204080ff"}]},
    {"id": "b", "name": "Block", "position": [1, 0, 0],
     "components": [{"type": "SpriteRenderer", "sprite": "sprites/test_block.svg", "sortingLayer": "Foreground", "sortingOrder": 3}]}]})"));
  // Looked up by the id "b", not by the name "Block".
  auto* sr = h.Find("b")->GetComponent<SpriteRenderer>();
  ASSERT_NE(sr, nullptr);
  EXPECT_EQ(sr->sortingLayer, SortingLayer::Foreground);
  EXPECT_EQ(sr->sprite->image().width, 200);
  EXPECT_TRUE(Near(PixelAt(Frame(), {-3, 3}), {0x20, 0x40, 0x80}));

  // One sprite that cannot be found is enough to refuse the scene, and the log has to name the
  // file.
  EXPECT_FALSE(h.LoadText(R"({"name": "S", "objects": [{"id": "x", "name": "X",
     "components": [{"type": "SpriteRenderer", "sprite": "sprites/missing.svg"}]}]})"));
  EXPECT_TRUE(LogHas(h.log, "missing.png"));
  // A layer name that is not known is refused too, rather than replaced by a default.
  EXPECT_FALSE(h.LoadText(R"({"name": "S", "objects": [{"id": "x", "name": "X",
     "components": [{"type": "SpriteRenderer", "sortingLayer": "Sky"}]}]})"));
}

TEST(Screenshot, HeadlessRunWritesTheFrameAtTheAskedTime) {
  const auto file = std::filesystem::temp_directory_path() / "vantor_render_screenshot.png";
  // A picture left from an earlier run would break the check that nothing is written too early.
  std::filesystem::remove(file);
  engine::AppOptions options;
  options.headless = true;
  options.emptyStart = true;
  options.screenshot = file.string();
  options.screenshotAt = 0.5;
  options.dataDir = (std::filesystem::temp_directory_path() / "vantor_render_data").string();
  engine::Application app(options);
  ASSERT_TRUE(app.Start());
  engine::AssetPaths::Set(VANTOR_SOURCE_DIR "/content", VANTOR_BINARY_DIR "/content");
  engine::Scene& scene = app.runtime().activeScene();
  engine::GameObject& cam = scene.CreateObject("Main Camera");
  // The picture is taken through the main camera, which is found by this tag.
  cam.tag = "MainCamera";
  cam.transform().SetPosition({0, 0, -10});
  cam.AddComponent<engine::Camera>().backgroundColor = {1, 1, 1, 1};
  engine::GameObject& box = scene.CreateObject("Box");
  auto& sr = box.AddComponent<SpriteRenderer>();
  sr.sprite = engine::Sprite::Load("sprites/square.svg").value();
  sr.color = {1, 0, 0, 1};

  // The box stays at the origin during these frames, so a picture taken from them would show it in
  // the centre.
  for (int i = 0; i < 29; ++i) app.Frame();  // 29/60 s: not yet
  EXPECT_FALSE(std::filesystem::exists(file));
  box.transform().SetPosition({-8, 4, 0});  // where the box is at 0.5 s is what the picture shows
  // The 30th frame reaches 30/60 = 0.5 s, the time asked for.
  app.Frame();
  ASSERT_TRUE(std::filesystem::exists(file));

  engine::Image shot;
  const engine::Status read = engine::LoadPng(file, shot);
  ASSERT_TRUE(read) << read.error().message;
  ASSERT_EQ(shot.width, 1920);
  ASSERT_EQ(shot.height, 1080);
  // Takes picture coordinates, with y counted from the top, so no camera is involved.
  const auto px = [&](int x, int y) {
    const std::uint8_t* p = shot.At(x, y);
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  // (-8, 4) is 108 px per unit from the centre: x = 960 - 864 = 96, y from the top = 540 - 432 = 108.
  EXPECT_TRUE(Near(px(96, 108), {255, 0, 0}));
  // The box is 108 pixels wide and ends 54 from its centre; 60 is just past its edge.
  EXPECT_TRUE(Near(px(96 + 60, 108), {255, 255, 255}));
  // White where the box stood until the last frame: the picture shows the moved box.
  EXPECT_TRUE(Near(px(960, 540), {255, 255, 255}));
  EXPECT_EQ(px(960, 540)[3], 255);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace vantor::testing
