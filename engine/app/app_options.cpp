/*
 * Maps the command line onto AppOptions with CLI11, which writes parsed values straight into the
 * bound fields. An option that is not given leaves its field alone, so the defaults in the struct
 * hold and an empty optional means "not given". Checks run during the parse, and what one option
 * implies for others is settled afterwards.
 */
#include "engine/app/app_options.h"

#include <CLI/CLI.hpp>

namespace engine {

std::optional<int> ParseAppOptions(int argc, char** argv, AppOptions& o) {
  CLI::App cli("Vantor: drag the bird back, let go, knock the monsters out.", "vantor");
  cli.add_option("--scene", o.scene, "Start in this scene (name or build index)");
  cli.add_flag("--headless", o.headless, "No window, no audio device; fixed 1/60 s frames as fast as possible");
  cli.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::PositiveNumber);
  cli.add_option("--seconds", o.seconds, "Stop after S seconds of game time")->check(CLI::NonNegativeNumber);
  cli.add_option("--quit-on-scene", o.quitOnScene, "Stop when this scene (name or build index) has loaded");
  // A path to no existing file fails the parse, so the program ends with a message before anything
  // starts.
  cli.add_option("--input", o.inputScript, "Replay scripted input from a JSON file")->check(CLI::ExistingFile);
  cli.add_option("--screenshot", o.screenshot, "Write the frame at --screenshot-at as PNG");
  cli.add_option("--screenshot-at", o.screenshotAt, "Game time of the screenshot in seconds")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--report", o.report, "At exit, write a JSON report of the run");
  cli.add_option("--seed", o.seed, "Seed of all random draws");
  cli.add_option("--audio-out", o.audioOut, "Record what would be heard to a WAV file");
  cli.add_option("--data-dir", o.dataDir, "Where the preference store lives");
  cli.add_option("--content", o.content, "The content directory")->check(CLI::ExistingDirectory);
  cli.add_option("--backend", o.backend, "The game-backend server URL (embedded backend without it)");
  cli.add_option("--log-file", o.logFile, "Also write the development log to this file");
  cli.add_option("--log-level", o.logLevel, "info, warning or error")
      ->check(CLI::IsMember({"info", "warning", "error"}));
  cli.add_flag("--uncapped", o.uncapped,
               "Measuring: frames of 1/60 s drawn as fast as possible, no vsync or frame cap, "
               "every frame drawn headless too");
  cli.add_option("--soak", o.soak,
                 "Play every scene of the build list with random input for S seconds each, twice; "
                 "exit 1 on any fault (implies --headless)")
      ->check(CLI::PositiveNumber);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help by throwing too. exit() prints the help or the error and returns the
    // matching code, 0 for help.
    return cli.exit(e);
  }
  // Tests whether --soak was given, not its value. Being after the parse, it holds wherever the
  // option stood on the command line.
  if (o.soak) {
    o.headless = true;
    o.emptyStart = true;  // the soak loads every scene itself
  }
  // No exit code: the caller goes on with the filled options.
  return std::nullopt;
}

}  // namespace engine
