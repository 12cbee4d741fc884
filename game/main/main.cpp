/*
 * Turns the command line into options, starts the application with them and the game's hooks, and
 * lets the soak run or the main loop decide the exit code.
 */
#include <memory>

#include "engine/app/application.h"
#include "engine/app/main_loop.h"
#include "engine/app/soak.h"
#include "game/game_types.h"

int main(int argc, char** argv) {
  engine::AppOptions options;
  if (auto exitCode = engine::ParseAppOptions(argc, argv, options)) return *exitCode;
  auto app = std::make_unique<engine::Application>(std::move(options), game::Hooks());
  if (!app->Start()) return 1;
  if (const auto& o = app->options(); o.soak)
    return engine::Soak(*app, {.secondsPerScene = *o.soak, .seed = o.seed.value_or(1)}).Run();
  return engine::RunMainLoop(std::move(app));
}
