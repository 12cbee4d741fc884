/*
 * Turns the network's view calls into UI objects that are built together, then switched on and
 * off. The show calls run Build first, so they can use the pieces directly; the update and hide
 * calls test theirs, as they may come when nothing is built. Showing a full-screen ad closes the
 * input gate, and hiding it opens the gate again. Control flows back through the skip button,
 * which asks the network to skip; the network then ends the ad by calling HideFullScreen.
 */
#include "adnet/house_ad_overlay.h"

#include "engine/input/input_gate.h"

#include "adnet/ad_network.h"
#include "engine/core/debug.h"
#include "engine/core/runtime.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"

#include <cmath>

namespace adnet {
namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// The game's palette: ink, panel cream, button green, gold.
constexpr Color kInk{0.169f, 0.106f, 0.090f, 1};
constexpr Color kBackdrop{0.102f, 0.169f, 0.251f, 0.94f};
constexpr Color kPanel{1.0f, 0.965f, 0.878f, 1};
constexpr Color kGreen{0.373f, 0.749f, 0.290f, 1};
constexpr Color kGold{1.0f, 0.824f, 0.247f, 1};

// Anchors are fractions of the parent. Where the two are equal, size is the element's own size;
// where they span the parent, size is added to the span, so {0, 0} to {1, 1} with a zero size
// fills it.
GameObject& Element(engine::Scene& scene, const std::string& name, GameObject* parent, Vector2 anchorMin,
                    Vector2 anchorMax, Vector2 pivot, Vector2 position, Vector2 size) {
  GameObject& go = scene.CreateObject(name, parent ? &parent->transform() : nullptr);
  auto& rt = go.AddComponent<RectTransform>();
  rt.anchorMin = anchorMin;
  rt.anchorMax = anchorMax;
  rt.pivot = pivot;
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  return go;
}

engine::Text& Label(GameObject& go, const std::string& text, int size, const Color& color) {
  auto& label = go.AddComponent<engine::Text>();
  label.text = text;
  label.fontSize = size;
  label.color = color;
  label.alignment = engine::TextAnchor::MiddleCenter;
  // Text is no pointer target, so a press on the word "Skip" is left to the button beneath it.
  label.raycastTarget = false;
  return label;
}

/// The "Test Ad" plate in the top-left corner of `parent`.
GameObject& TestLabel(engine::Scene& scene, GameObject& parent, Vector2 size, int fontSize) {
  // Anchor and pivot are both the top-left corner, so the offset {16, -16} moves the plate
  // inwards, right and down.
  GameObject& plate = Element(scene, "Test Ad", &parent, {0, 1}, {0, 1}, {0, 1}, {16, -16}, size);
  auto& back = plate.AddComponent<engine::UiImage>();
  back.color = kInk;
  back.raycastTarget = false;
  GameObject& text = Element(scene, "Label", &plate, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Label(text, "Test Ad", fontSize, kGold);
  return plate;
}

/// Anchor (and pivot) of a banner position, as fractions of the screen.
Vector2 Anchor(BannerPosition position) {
  // The result serves as anchor and pivot at once, so the strip's own edge meets the screen's: for
  // TopRight, {1, 1} lays the strip's top-right corner on the screen's. The final return covers
  // values outside the enum.
  switch (position) {
    case BannerPosition::TopLeft: return {0, 1};
    case BannerPosition::TopCenter: return {0.5f, 1};
    case BannerPosition::TopRight: return {1, 1};
    case BannerPosition::Center: return {0.5f, 0.5f};
    case BannerPosition::BottomLeft: return {0, 0};
    case BannerPosition::BottomCenter: return {0.5f, 0};
    case BannerPosition::BottomRight: return {1, 0};
  }
  return {0.5f, 0};
}

}  // namespace

HouseAdOverlay::HouseAdOverlay(engine::Runtime& runtime, AdNetwork& network) : runtime_(runtime), network_(network) {}

// An ad may still be showing when the overlay goes; the gate this object closed must not stay
// closed after it.
HouseAdOverlay::~HouseAdOverlay() { engine::InputGate::Open(this); }

void HouseAdOverlay::Build() {
  // Every piece is tested, not just the root, because one may have been destroyed alone and the
  // show calls use them unchecked.
  if (root_ && fullScreen_ && banner_ && card_ && headline_ && countdown_ && skip_ && bannerPicture_ &&
      bannerHeadline_ && fullLabel_ && bannerLabel_)
    return;
  // A tree with a piece missing is replaced as a whole, so its remains do not stay beside the new
  // one.
  if (GameObject* old = root_.get()) runtime_.Destroy(*old);
  engine::Scene& scene = runtime_.survivors();

  GameObject& root = scene.CreateObject("House Ads");
  root.AddComponent<RectTransform>();
  root.AddComponent<engine::Canvas>().sortingOrder = kSortingOrder;
  root_ = &root;

  // The banner strip: its picture, headline and test label.
  GameObject& banner = Element(scene, "Banner", &root, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {1200, 150});
  auto& strip = banner.AddComponent<engine::UiImage>();
  strip.color = Color::White();
  bannerPicture_ = &strip;
  // On the 1200-wide strip the anchors span 360 to 1056, and the -20 leaves a headline 676 wide.
  GameObject& bannerText = Element(scene, "Headline", &banner, {0.3f, 0}, {0.88f, 1}, {0.5f, 0.5f}, {0, 0}, {-20, 0});
  bannerHeadline_ = &Label(bannerText, "", 40, kInk);
  bannerLabel_ = &TestLabel(scene, banner, {150, 40}, 26);
  banner.SetActive(false);
  banner_ = &banner;

  // The full-screen advertisement: a backdrop that takes every pointer event.
  GameObject& full = Element(scene, "Interstitial", &root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto& backdrop = full.AddComponent<engine::UiImage>();
  backdrop.color = kBackdrop;
  backdrop.raycastTarget = true;
  GameObject& card = Element(scene, "Card", &full, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1200, 750});
  auto& picture = card.AddComponent<engine::UiImage>();
  // The picture leaves pointer events to the backdrop behind it.
  picture.raycastTarget = false;
  card_ = &picture;
  // Sits 30 above the card's bottom edge and is 80 narrower than the card: 1120 wide on a 1200
  // card.
  GameObject& headline = Element(scene, "Headline", &card, {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-80, 110});
  headline_ = &Label(headline, "", 56, kInk);

  GameObject& countdown = Element(scene, "Countdown", &full, {1, 1}, {1, 1}, {1, 1}, {-30, -20}, {160, 80});
  countdown_ = &Label(countdown, "", 48, kPanel);

  // The countdown above takes up 20 to 100 below the top edge, so an offset of 110 leaves a gap of
  // 10.
  GameObject& skip = Element(scene, "Skip", &full, {1, 1}, {1, 1}, {1, 1}, {-30, -110}, {220, 90});
  skip.AddComponent<engine::UiImage>().color = kGreen;
  // The network checks canSkip again itself, so a press that comes too early changes nothing.
  skip.AddComponent<engine::Button>().onClick.AddListener([this] { network_.Skip(); });
  GameObject& skipText = Element(scene, "Label", &skip, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Label(skipText, "Skip", 44, Color::White());
  skip.SetActive(false);
  skip_ = &skip;
  fullLabel_ = &TestLabel(scene, full, {220, 60}, 38);
  full.SetActive(false);
  fullScreen_ = &full;
}

void HouseAdOverlay::SetPicture(engine::UiImage& image, const std::string& sprite) {
  // Cleared first, so an empty name or a failed load leaves a plain card instead of the previous
  // ad's picture.
  image.sprite.reset();
  image.color = kPanel;  // a plain card when the picture cannot be had
  if (sprite.empty()) return;
  auto loaded = engine::Sprite::Load(sprite);
  if (loaded) {
    image.sprite = std::move(*loaded);
    image.color = Color::White();
  } else if (missingSprite_ != sprite) {
    missingSprite_ = sprite;
    engine::Debug::LogWarning("House ad picture " + sprite + " cannot be loaded: " + loaded.error().message);
  }
}

void HouseAdOverlay::Prepare(const Creative& creative) {
  // Decoded beside the frames; showing the ad waits for it. A picture that cannot be had is
  // told once, when it is shown.
  if (!creative.sprite.empty()) engine::Sprite::Preload(creative.sprite);
}

void HouseAdOverlay::ShowFullScreen(const FullScreenAd& ad) {
  // Must come first: the lines below use the pieces without testing them.
  Build();
  // While the ad covers the game, the game hears no keys or buttons; the ad's own UI still does.
  engine::InputGate::Close(this);
  SetPicture(*card_, ad.creative.sprite);
  headline_->text = ad.creative.headline;
  fullLabel_->SetActive(ad.testMode);
  // Hidden until the network's UpdateFullScreen says otherwise, so a button left over from the
  // last ad does not carry over.
  skip_->SetActive(false);
  fullScreen_->SetActive(true);
}

void HouseAdOverlay::UpdateFullScreen(float secondsLeft, bool canSkip) {
  if (!fullScreen_ || !countdown_ || !skip_) return;
  // Rounded up, so 4.2 seconds left reads 5 and 0 appears only when no time is left.
  countdown_->text = std::to_string(static_cast<int>(std::ceil(secondsLeft)));
  // Called every frame while an ad runs, so the button is switched only when its state differs.
  if (skip_->activeSelf() != canSkip) skip_->SetActive(canSkip);
}

void HouseAdOverlay::HideFullScreen() {
  // Opened whether or not the panel still exists, so the game gets its input back even if the
  // panel was destroyed.
  engine::InputGate::Open(this);
  if (GameObject* full = fullScreen_.get()) full->SetActive(false);
}

void HouseAdOverlay::ShowBanner(const Creative& creative, BannerPosition position, bool testMode) {
  Build();
  SetPicture(*bannerPicture_, creative.sprite);
  bannerHeadline_->text = creative.headline;
  bannerLabel_->SetActive(testMode);
  auto* rt = banner_->GetComponent<RectTransform>();
  // The strip's offset stays at the zero given in Build, so these three values alone place it.
  rt->anchorMin = rt->anchorMax = rt->pivot = Anchor(position);
  banner_->SetActive(true);
}

void HouseAdOverlay::HideBanner() {
  if (GameObject* banner = banner_.get()) banner->SetActive(false);
}

}  // namespace adnet
