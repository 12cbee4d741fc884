// Scene and template files: any text is a scene or refused with one error line.
// Templates named by the input come from the game's own content tree, so the
// loader's template store and every game component's fields are in reach.
#include "engine/app/application.h"
#include "engine/core/scene.h"
#include "engine/serial/content_loader.h"
#include "game/game_types.h"
#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <filesystem>
#include <memory>

namespace {

engine::Application& App() {
  static std::unique_ptr<engine::Application> app = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-fuzz-scene-XXXXXX").string();
    if (!mkdtemp(pattern.data())) __builtin_trap();
    engine::AppOptions options;
    options.headless = true;
    options.content = VANTOR_SOURCE_DIR "/content";
    options.dataDir = pattern;
    options.emptyStart = true;
    options.seed = 1;
    auto made = std::make_unique<engine::Application>(options, game::Hooks());
    made->Start();
    return made;
  }();
  return *app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& log = vantor::fuzz::QuietLog();
  engine::Application& app = App();
  engine::Scene staging(nullptr, "Fuzz", -1);
  const bool loaded = app.content().LoadText(vantor::fuzz::Text(data, size), "fuzz.json", staging);
  // A refused file says so in exactly one line.
  if (!loaded && log.At(engine::LogLevel::Error).size() != 1) __builtin_trap();
  return 0;
}
