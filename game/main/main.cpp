#include <memory>

#include "engine/app/application.h"
#include "engine/app/main_loop.h"
#include "game/game_types.h"

int main(int argc, char** argv) {
  engine::AppOptions options;
  if (auto exitCode = engine::ParseAppOptions(argc, argv, options)) return *exitCode;
  auto app = std::make_unique<engine::Application>(std::move(options), game::Hooks());
  if (!app->Start()) return 1;
  return engine::RunMainLoop(std::move(app));
}
