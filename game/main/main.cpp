#include "engine/app/application.h"
#include "game/game_types.h"

int main(int argc, char** argv) {
  engine::AppOptions options;
  if (auto exitCode = engine::ParseAppOptions(argc, argv, options)) return *exitCode;
  engine::Application app(std::move(options), game::Hooks());
  if (!app.Start()) return 1;
  return app.Run();
}
