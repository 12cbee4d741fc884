#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Slider;
}  // namespace engine

/// The settings panel of the menus: music and effects volume sliders on the
/// mixer's groups and the full-screen switch, all kept in the engine's own
/// settings (a new game does not wipe them). Opened, it gives the music slider
/// the focus; "up" and "down" move it between the sliders.
class SettingsPanel : public engine::Behaviour {
 public:
  engine::Ref<engine::Slider> musicSlider;
  engine::Ref<engine::Slider> effectsSlider;
  /// Shown while full screen is on.
  engine::Ref<engine::GameObject> fullscreenCheck;
  /// The full-screen row; hidden where the platform has no full screen of its own.
  engine::Ref<engine::GameObject> fullscreenRow;

  void Start() override;
  void OnEnable() override;
  void Update() override;
  /// Switches full screen on or off.
  void ToggleFullscreen();

 private:
  void Show();
};
