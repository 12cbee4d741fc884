#pragma once

#include "adnet/ad_view.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

#include <string>

namespace engine {
class GameObject;
class Runtime;
class Text;
class UiImage;
}  // namespace engine

namespace adnet {

class AdNetwork;

/// Draws the network's house ads with the engine's UI layer: a canvas above
/// every other, made on first use among the objects that survive scene loads.
/// A full-screen ad is a card over a backdrop that takes every pointer event,
/// with its headline, a countdown and, once allowed, a skip button; a banner
/// is a strip at its position. In test mode each carries the label "Test Ad".
class HouseAdOverlay final : public AdView {
 public:
  /// Draws for `network`, whose Skip the skip button calls.
  HouseAdOverlay(engine::Runtime& runtime, AdNetwork& network);
  ~HouseAdOverlay() override;
  HouseAdOverlay(const HouseAdOverlay&) = delete;
  HouseAdOverlay& operator=(const HouseAdOverlay&) = delete;

  void ShowFullScreen(const FullScreenAd& ad) override;
  void UpdateFullScreen(float secondsLeft, bool canSkip) override;
  void HideFullScreen() override;
  void ShowBanner(const Creative& creative, BannerPosition position, bool testMode) override;
  void HideBanner() override;
  /// Starts decoding the creative's picture into the sprite cache, off the frame.
  void Prepare(const Creative& creative) override;

  /// The overlay's root object, nullptr before the first advertisement.
  engine::GameObject* root() const { return root_.get(); }

  /// The sorting order of the overlay's canvas: above the game's canvases.
  static constexpr int kSortingOrder = 32000;

 private:
  /// Makes the canvas and its pieces when they do not exist (or were destroyed).
  void Build();
  void SetPicture(engine::UiImage& image, const std::string& sprite);

  engine::Runtime& runtime_;
  AdNetwork& network_;
  engine::Ref<engine::GameObject> root_;
  engine::Ref<engine::GameObject> fullScreen_, skip_, fullLabel_;
  engine::Ref<engine::GameObject> banner_, bannerLabel_;
  engine::Ref<engine::UiImage> card_, bannerPicture_;
  engine::Ref<engine::Text> headline_, countdown_, bannerHeadline_;
  std::string missingSprite_;  // warned about once
};

}  // namespace adnet
