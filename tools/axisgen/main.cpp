// vantor-axisgen: appends axis blocks to the axis settings file.
//   vantor-axisgen xbox [--file PATH]
//   vantor-axisgen ps4 [--file PATH]
//   vantor-axisgen template AXIS.json [--file PATH]
// Without --file it extends the project's file (ProjectSettings/InputManager.asset
// beside the content directory, $VANTOR_CONTENT or the source tree's).

#include "engine/core/asset_paths.h"
#include "engine/input/axis_settings.h"
#include "engine/serial/content_error.h"
#include "game/input/input_axis_generator.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

namespace {

// An empty variable counts as unset. The content root is set before the default path is asked for,
// because that path lies beside the content directory.
std::filesystem::path ProjectSettingsFile() {
  const char* env = std::getenv("VANTOR_CONTENT");
  engine::AssetPaths::Set(env && *env ? env : VANTOR_CONTENT_DIR, "");
  return engine::AxisSettings::DefaultPath();
}

/// Reads the template's fields by name; missing ones keep their defaults.
bool ReadTemplate(const std::string& file, InputManagerAxis& axis, std::string& error) {
  // On a failed open, errno is read at once, before another call can change it.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file + ": " + std::strerror(errno);
    return false;
  }
  engine::ReadContext context;
  context.file = file;
  try {
    // Malformed JSON and bad field content arrive as different exception types; both become a
    // message prefixed with the file name. The caller exits on false, so an axis filled only in
    // part is not written.
    const engine::Json json = engine::Json::parse(in);
    engine::FieldCodec<InputManagerAxis>::Read(json, axis, context);
  } catch (const engine::Json::exception& e) {
    error = file + ": " + e.what();
    return false;
  } catch (const engine::ContentError& e) {
    error = file + ": " + e.what();
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Appends input axis blocks to the axis settings file"};
  // Exactly one subcommand is required, which lets blocks start as Template below and change only
  // for the other two.
  app.require_subcommand(1);
  std::string file;
  std::string templateFile;
  CLI::App* xbox = app.add_subcommand("xbox", "the default axes of the A/B/X/Y pads, joysticks 1 to 8");
  CLI::App* ps4 =
      app.add_subcommand("ps4", "the default axes of the square/cross/circle/triangle pads, joysticks 1 to 4");
  CLI::App* axisTemplate = app.add_subcommand("template", "one axis from a template, for its number of joysticks");
  // A name without dashes makes this a positional argument, required only when the template
  // subcommand is used.
  axisTemplate->add_option("AXIS.json", templateFile, "the template's fields by name")->required();
  for (CLI::App* command : {xbox, ps4, axisTemplate})
    command->add_option("--file", file, "the axis settings file (default: the project's)");
  // Returns from main by itself on a parse error or a help request.
  CLI11_PARSE(app, argc, argv);

  // Stays at its defaults for xbox and ps4; only a template fills it.
  InputManagerAxis axis;
  InputAxisGenerator::Blocks blocks = InputAxisGenerator::Blocks::Template;
  if (xbox->parsed()) blocks = InputAxisGenerator::Blocks::Xbox;
  if (ps4->parsed()) blocks = InputAxisGenerator::Blocks::PS4;
  std::string error;
  if (axisTemplate->parsed() && !ReadTemplate(templateFile, axis, error)) {
    std::cerr << "vantor-axisgen: " << error << "\n";
    return 1;
  }
  // The environment and the default path are consulted only when no file was named.
  const std::filesystem::path target = file.empty() ? ProjectSettingsFile() : std::filesystem::path(file);
  int appended = 0;
  if (!InputAxisGenerator::AppendToFile(target, blocks, axis, error, &appended)) {
    std::cerr << "vantor-axisgen: " << error << "\n";
    return 1;
  }
  std::cout << "appended " << appended << " axis blocks to " << target.string() << "\n";
  return 0;
}
