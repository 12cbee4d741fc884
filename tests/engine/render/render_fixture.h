#pragma once

#include "engine/core/asset_paths.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <array>

namespace vantor::testing {

/// A harness whose asset look-ups see the build's sprites, with a main camera
/// at the origin (size 5: 108 pixels per unit) on a black background.
class RenderFixture : public ::testing::Test {
 protected:
  RenderFixture() {
    engine::AssetPaths::Set(VANTOR_SOURCE_DIR "/content", VANTOR_BINARY_DIR "/content");
    engine::GameObject& cam = h.Create("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({0, 0, -10});
    camera = &cam.AddComponent<engine::Camera>();
    camera->backgroundColor = engine::Color::Black();
  }
  ~RenderFixture() override { engine::Sprite::ClearCache(); }

  engine::RenderSystem& system() { return *h.runtime().GetSystem<engine::RenderSystem>(); }
  /// Draws the scene now and reads the frame back.
  engine::Image Frame() {
    system().DrawNow(h.runtime());
    engine::Image image;
    EXPECT_TRUE(system().ReadFrame(image));
    return image;
  }
  /// The pixel under a world point, as 0..255 channels.
  static std::array<int, 4> PixelAt(const engine::Image& image, engine::Vector2 world) {
    const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint({world, 0});
    const int x = static_cast<int>(s.x), y = image.height - 1 - static_cast<int>(s.y);
    const std::uint8_t* p = image.At(x, y);
    return {p[0], p[1], p[2], p[3]};
  }

  Harness h;
  engine::Camera* camera = nullptr;
};

/// True when some captured line contains `text`.
inline bool LogHas(const engine::LogCapture& log, const std::string& text) {
  for (const auto& line : log.lines)
    if (line.text.find(text) != std::string::npos) return true;
  return false;
}

inline ::testing::AssertionResult Near(std::array<int, 4> got, std::array<int, 3> want, int tolerance = 3) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(got[static_cast<size_t>(i)] - want[static_cast<size_t>(i)]) > tolerance)
      return ::testing::AssertionFailure() << "pixel (" << got[0] << ", " << got[1] << ", " << got[2] << ") wanted ("
                                           << want[0] << ", " << want[1] << ", " << want[2] << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace vantor::testing
