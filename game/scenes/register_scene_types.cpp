/*
 * Enters the scene-flow components in the engine's type registry, so that they can be found by
 * name. Each Add gives a type, its base and its registered name, and the chained calls attach
 * named fields and methods to that entry. The names are plain strings, separate from the C++
 * identifiers: renaming a member in code leaves its registered name unchanged, and data that uses
 * the old string depends on it staying so. A new component of this group needs its own entry here.
 */
#include "game/scenes/register_scene_types.h"

#include "engine/anim/animator.h"
#include "engine/render/text_mesh.h"
#include "engine/serial/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/online/playfab_manager.h"
#include "game/scenes/attract_play.h"
#include "game/scenes/fades.h"
#include "game/scenes/level_loader.h"
#include "game/scenes/level_selection.h"
#include "game/scenes/menus.h"
#include "game/scenes/scene_managing.h"
#include "game/scenes/settings_panel.h"
#include "game/scenes/timer_screens.h"

using engine::Behaviour;

void RegisterSceneTypes() {
  engine::TypeRegistry& r = engine::TypeRegistry::Instance();
  // Only the methods meant to be called by name are listed; the Start override is left out.
  r.Add<SceneManaging, Behaviour>("SceneManaging")
      .Method("ChangeScene", &SceneManaging::ChangeScene)
      .Method("QuitGame", &SceneManaging::QuitGame);

  // The order of this list carries meaning: the position of a button decides which level's
  // progress opens it.
  r.Add<LevelSelection, Behaviour>("LevelSelection").Field("lvlButtons", &LevelSelection::lvlButtons);
  r.Add<LevelSecections, Behaviour>("LevelSecections").Method("Menu", &LevelSecections::Menu);
  r.Add<levelselectionmenucredsbuts, Behaviour>("levelselectionmenucredsbuts")
      .Method("MainMenu", &levelselectionmenucredsbuts::MainMenu)
      .Method("Reload", &levelselectionmenucredsbuts::Reload)
      .Method("Credits", &levelselectionmenucredsbuts::Credits)
      .Method("Levels1to25", &levelselectionmenucredsbuts::Levels1to25)
      .Method("Levels25to48", &levelselectionmenucredsbuts::Levels25to48)
      .Method("Levels49to72", &levelselectionmenucredsbuts::Levels49to72);
  // No fields or methods to name: the component works through its Update alone.
  r.Add<DeletePreferences, Behaviour>("DeletePreferences");
  // Field covers what is set up from outside, such as the level number and the images. Working
  // covers a value the component computes itself: bestStars is overwritten in Start from the
  // preferences.
  r.Add<LevelButton, Behaviour>("LevelButton")
      .Field("level", &LevelButton::level)
      .Field("button", &LevelButton::button)
      .Field("lockIcon", &LevelButton::lockIcon)
      .Field("caption", &LevelButton::caption)
      .Field("starRow", &LevelButton::starRow)
      .Field("stars", &LevelButton::stars)
      .Field("litColor", &LevelButton::litColor)
      .Field("unlitColor", &LevelButton::unlitColor)
      .Working("bestStars", &LevelButton::bestStars);
  // Both references must be set and levelsPerPage must be at least 1, or ProgressPage leaves the
  // screen as it is.
  r.Add<ProgressPage, Behaviour>("ProgressPage")
      .Field("pages", &ProgressPage::pages)
      .Field("selection", &ProgressPage::selection)
      .Field("levelsPerPage", &ProgressPage::levelsPerPage);
  // ShowOnly takes the panel's index, counted from 0 in the order of "panels"; "markers" follows
  // the same order.
  r.Add<PanelSwitch, Behaviour>("PanelSwitch")
      .Field("panels", &PanelSwitch::panels)
      .Field("markers", &PanelSwitch::markers)
      .Method("ShowOnly", &PanelSwitch::ShowOnly)
      .Method("HideAll", &PanelSwitch::HideAll);
  // Start derives nextSceneLoad from the active scene, so a value set beforehand would be
  // overwritten.
  r.Add<MoveToNextLevel, Behaviour>("MoveToNextLevel").Working("nextSceneLoad", &MoveToNextLevel::nextSceneLoad);
  r.Add<exitarea, Behaviour>("exitarea");
  // LoadLevel is a coroutine that LoadNextLevel starts, so only the latter has a name here.
  r.Add<levelloader, Behaviour>("levelloader")
      .Field("transition", &levelloader::transition)
      .Field("transitionTime", &levelloader::transitionTime)
      .Method("LoadNextLevel", &levelloader::LoadNextLevel);

  r.Add<MainMenu, Behaviour>("MainMenu")
      .Method("PlayGame", &MainMenu::PlayGame)
      .Method("QuitGame", &MainMenu::QuitGame)
      .Method("RestartGame", &MainMenu::RestartGame)
      .Method("Menu", &MainMenu::Menu)
      .Method("Credits", &MainMenu::Credits)
      .Method("HowToPlay", &MainMenu::HowToPlay)
      .Method("SocialPage", &MainMenu::SocialPage)
      .Method("Map", &MainMenu::Map);
  r.Add<InGameMenu, Behaviour>("InGameMenu").Method("Back", &InGameMenu::Back).Method("Reload", &InGameMenu::Reload);
  // "paused" is working state because Pause and Resume must change it along with the time scale;
  // setting it alone would not stop the game.
  r.Add<PauseMenu, Behaviour>("PauseMenu")
      .Field("panel", &PauseMenu::panel)
      .Field("pauseButton", &PauseMenu::pauseButton)
      .Working("paused", &PauseMenu::paused)
      .Method("Pause", &PauseMenu::Pause)
      .Method("Resume", &PauseMenu::Resume)
      .Method("Toggle", &PauseMenu::Toggle);
  r.Add<creditexit, Behaviour>("creditexit");
  r.Add<Credit_Return_Menu, Behaviour>("Credit_Return_Menu").Method("LoadNewScene", &Credit_Return_Menu::LoadNewScene);
  r.Add<exitcredits, Behaviour>("exitcredits");
  // Start finds txt on the component's own object, while the manager has to be linked from
  // outside.
  r.Add<MenuTestofTheDay, Behaviour>("MenuTestofTheDay")
      .Working("txt", &MenuTestofTheDay::txt)
      .Field("PlayfabManager", &MenuTestofTheDay::PlayfabManager);
  r.Add<dontdestory, Behaviour>("dontdestory");
  r.Add<SettingsPanel, Behaviour>("SettingsPanel")
      .Field("musicSlider", &SettingsPanel::musicSlider)
      .Field("effectsSlider", &SettingsPanel::effectsSlider)
      .Field("fullscreenCheck", &SettingsPanel::fullscreenCheck)
      .Field("fullscreenRow", &SettingsPanel::fullscreenRow)
      .Method("ToggleFullscreen", &SettingsPanel::ToggleFullscreen);

  // wait_time is named once, on the shared base. The four screens after it give TimerScreen as
  // their base instead of Behaviour and add no members of their own.
  r.Add<TimerScreen, Behaviour>("TimerScreen").Field("wait_time", &TimerScreen::wait_time);
  r.Add<brimdalecontrol, TimerScreen>("brimdalecontrol");
  r.Add<brimdaledemo, TimerScreen>("brimdaledemo");
  r.Add<howtoplaycontrol, TimerScreen>("howtoplaycontrol");
  r.Add<menucontrol, TimerScreen>("menucontrol");
  // The fade-in starts by itself in Start, so only FadeTo is offered by name.
  r.Add<SceneFader2, Behaviour>("SceneFader2")
      .Field("img", &SceneFader2::img)
      .Field("curve", &SceneFader2::curve)
      .Method("FadeTo", &SceneFader2::FadeTo);
  r.Add<SceneFader, Behaviour>("SceneFader");
  r.Add<wobblytext, Behaviour>("wobblytext").Field("textComponent", &wobblytext::textComponent);
  r.Add<textsortinglayer, Behaviour>("textsortinglayer");
  // The four public settings are named; the played copy, its pointer and its clock are private and
  // stay out of the registry.
  r.Add<AttractPlay, Behaviour>("AttractPlay")
      .Field("level", &AttractPlay::level)
      .Field("script", &AttractPlay::script)
      .Field("cycleSeconds", &AttractPlay::cycleSeconds)
      .Field("dropTypes", &AttractPlay::dropTypes);
}
