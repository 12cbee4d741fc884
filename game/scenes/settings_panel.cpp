/*
 * Connects the two volume sliders to the audio mixer and the check mark to the renderer's
 * full-screen state. Start reads each group's volume into its slider before it listens for
 * changes; from then on the value flows from slider to mixer. Update moves the focus by keyboard,
 * and ToggleFullscreen flips the renderer's state before Show reads it back. The panel holds no
 * copy of the settings.
 */
#include "game/scenes/settings_panel.h"

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/render_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_input.h"

namespace {

engine::RenderSystem* Renderer() { return engine::Runtime::CurrentSystem<engine::RenderSystem>(); }

/// Keeps `group`'s volume following `slider`.
void Bind(engine::Slider* slider, const char* group) {
  if (!slider) return;
  if (engine::AudioSystem* audio = engine::Runtime::CurrentSystem<engine::AudioSystem>())
    slider->SetValueWithoutNotify(audio->GetVolume(group));
  // The listener looks up the audio system on every change and tests its own Ref, so it does
  // nothing when either is missing. It keeps `group` as a bare pointer, so callers must pass text
  // that outlives the slider, as string literals do.
  slider->onValueChanged.AddListener([s = engine::Ref<engine::Slider>(slider), group] {
    if (engine::AudioSystem* audio = engine::Runtime::CurrentSystem<engine::AudioSystem>(); audio && s)
      audio->SetVolume(group, s->value());
  });
}

}  // namespace

void SettingsPanel::Start() {
  Bind(musicSlider.get(), "Music");
  Bind(effectsSlider.get(), "Effects");
#ifdef __EMSCRIPTEN__
  // The browser owns full screen.
  if (fullscreenRow) fullscreenRow->SetActive(false);
#endif
  Show();
}

void SettingsPanel::OnEnable() {
  if (engine::EventSystem* events = engine::EventSystem::current(); events && musicSlider)
    events->SetSelected(musicSlider.get());
  Show();
}

void SettingsPanel::Update() {
  engine::EventSystem* events = engine::EventSystem::current();
  if (!events || !musicSlider || !effectsSlider) return;
  const engine::InputState& in = engine::UiInput();
  // The else limits a frame to one move: with both keys pressed, "up" could otherwise undo the
  // step "down" had just made.
  if (in.GetKeyDown("down") && events->selected() == musicSlider.get()) events->SetSelected(effectsSlider.get());
  else if (in.GetKeyDown("up") && events->selected() == effectsSlider.get()) events->SetSelected(musicSlider.get());
}

void SettingsPanel::ToggleFullscreen() {
  if (engine::RenderSystem* renderer = Renderer()) renderer->SetFullscreen(!renderer->fullscreen());
  Show();
}

void SettingsPanel::Show() {
  const engine::RenderSystem* renderer = Renderer();
  if (fullscreenCheck) fullscreenCheck->SetActive(renderer && renderer->fullscreen());
}
