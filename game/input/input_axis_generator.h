#pragma once

#include "engine/core/component.h"
#include "game/input/input_manager_axis.h"

#include <filesystem>
#include <string>
#include <vector>

/// Development tool: appends 16-line axis blocks to the axis settings file
/// (ProjectSettings/InputManager.asset beside the content directory), keeping
/// every line already there. Bound to buttons of the development tools.
class InputAxisGenerator : public engine::Behaviour {
 public:
  /// The template of GenerateMoreAxes.
  InputManagerAxis axis;

  /// Appends the default axes of the A/B/X/Y family for joysticks 1 to 8.
  void GenerateXBOXAxes();
  /// Appends the default axes of the square/cross/circle/triangle family for joysticks 1 to 4.
  void GeneratePS4Axes();
  /// Appends the template's axis for joysticks 1 to axis.maximumNumberOfControllers.
  void GenerateMoreAxes();

  /// The settings file the operations extend.
  static std::filesystem::path SettingsPath();

  /// Which blocks an operation appends.
  enum class Blocks { Xbox, PS4, Template };
  /// Reads `file`, appends the blocks and writes it back whole. A file that
  /// cannot be read or written is left as it was: false with the platform's
  /// error text in `error`. `appended` counts the blocks written.
  static bool AppendToFile(const std::filesystem::path& file, Blocks blocks, const InputManagerAxis& axis,
                           std::string& error, int* appended = nullptr);

  /// `lines` with the default blocks of the A/B/X/Y family after the last.
  static std::vector<std::string> GenerateDefaultXboxAxes(std::vector<std::string> lines, const InputManagerAxis& axis);
  /// `lines` with the default blocks of the square/cross/circle/triangle family after the last.
  static std::vector<std::string> GenerateDefaultPS4Axes(std::vector<std::string> lines, const InputManagerAxis& axis);
  /// `lines` with the template's blocks after the last.
  static std::vector<std::string> GenerateInputAxes(std::vector<std::string> lines, const InputManagerAxis& axis);

  /// A float as the file holds it: shortest decimal form, a period whatever the locale.
  static std::string FormatFloat(float value);

  static void Register();

 private:
  void Run(Blocks blocks);
};
