/*
 * Hides any tooltip left showing when its screen starts, then passes button requests straight to
 * the engine.
 */
#include "game/scenes/scene_managing.h"

#include "engine/app/application.h"
#include "engine/core/scene_manager.h"
#include "game/ui/tool_tip_system.h"

void SceneManaging::Start() { ToolTipSystem::Hide(); }

void SceneManaging::ChangeScene(int sceneIndex) { engine::SceneManager::LoadScene(sceneIndex); }

void SceneManaging::QuitGame() { engine::Application::Quit(); }
