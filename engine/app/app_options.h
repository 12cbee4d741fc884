#pragma once

#include <optional>
#include <string>

namespace engine {

/// The program's command line (DESIGN.md, "The program").
struct AppOptions {
  std::string scene;  // name or build index; "" for build index 0
  bool headless = false;
  std::optional<long> frames;
  std::optional<double> seconds;
  std::string quitOnScene;
  std::string inputScript;
  std::string screenshot;
  double screenshotAt = 0;
  std::string report;
  std::optional<unsigned> seed;
  std::string audioOut;
  std::string dataDir;
  std::string content;
  std::string backend;
  std::string logFile;
  std::string logLevel = "info";
  /// Measuring: frames of 1/60 s of game time drawn as fast as the machine can, in a
  /// window (no vsync, no frame cap) and headless (every frame drawn).
  bool uncapped = false;
  /// Random-input soak: seconds of game time per scene of the build list (engine/app/soak.h).
  std::optional<double> soak;
  /// Start in an empty scene instead of the first scene (the test harness).
  bool emptyStart = false;
  /// Headless without --audio-out: mix sound all the same, so that code can read
  /// the loopback device (tests of what is heard); otherwise voices only keep time.
  bool mixUnheardAudio = false;
};

/// Parses argv into `options`. Returns an exit code when the program should end
/// now (help shown: 0; bad options: non-zero, with the reason printed).
std::optional<int> ParseAppOptions(int argc, char** argv, AppOptions& options);

}  // namespace engine
