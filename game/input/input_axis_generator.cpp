/*
 * Appends blocks of axis settings to a text file, one block per axis and joystick. Each button
 * operation goes through Run to AppendToFile, which reads all lines, passes them through one of
 * three generators and writes the whole list back; Run then logs the outcome. The generators touch
 * no file: they turn a list of lines into a longer one, and all of them end in Append, which fixes
 * the layout of a block.
 */
#include "game/input/input_axis_generator.h"

#include "engine/core/debug.h"
#include "engine/input/axis_settings.h"
#include "engine/serial/type_registry.h"
#include "game/input/text_lines.h"

#include <fmt/format.h>

namespace {

// One row of a default table: the name without its joystick number, and the axis number that goes
// into the file unchanged, unlike the template's index, which is lowered by one.
struct DefaultAxis {
  const char* name;
  int axis;
};

constexpr DefaultAxis kXboxAxes[] = {{"LeftStickX", 0},  {"LeftStickY", 1},   {"RightStickX", 3},
                                     {"RightStickY", 4}, {"DPadX", 5},        {"DPadY", 6},
                                     {"LeftTrigger", 8}, {"RightTrigger", 9}, {"DualTrigger", 2}};
constexpr int kXboxJoysticks = 8;

constexpr DefaultAxis kPS4Axes[] = {{"LeftAnalogX", 0}, {"LeftAnalogY", 1}, {"RightAnalogX", 2}, {"RightAnalogY", 5},
                                    {"ArrowKeysX", 6},  {"ArrowKeysY", 7},  {"L2Axis", 3},       {"R2Axis", 4}};
constexpr int kPS4Joysticks = 4;

/// The values of one block's lines 2 and 5 to 16.
struct Block {
  std::string name;
  // Borrowed from the caller, so it has to stay alive for the length of the Append call.
  const InputManagerAxis* buttons;  // lines 5 to 8, 12 and 13
  float gravity, dead, sensitivity;
  int type, axis, joystick;
};

// Pushes exactly 16 lines; AppendToFile divides by that number to count blocks, so the two must
// change together. The joystick number both ends the name and fills joyNum: LeftStickX for
// joystick 3 gives LeftStickX3 and joyNum 3. Controller::ReadAxes builds its names with the same
// suffix, so a different form here would leave the pads without their axes.
void Append(std::vector<std::string>& lines, const Block& b) {
  const std::string j = std::to_string(b.joystick);
  lines.push_back("  - serializedVersion: 3");
  lines.push_back("    m_Name: " + b.name + j);
  lines.push_back("    descriptiveName: ");
  lines.push_back("    descriptiveNegativeName: ");
  lines.push_back("    negativeButton: " + b.buttons->negativeButtonName);
  lines.push_back("    positiveButton: " + b.buttons->positiveButtonName);
  lines.push_back("    altNegativeButton: " + b.buttons->altNegativeButtonName);
  lines.push_back("    altPositiveButton: " + b.buttons->altPositiveButtonName);
  lines.push_back("    gravity: " + InputAxisGenerator::FormatFloat(b.gravity));
  lines.push_back("    dead: " + InputAxisGenerator::FormatFloat(b.dead));
  lines.push_back("    sensitivity: " + InputAxisGenerator::FormatFloat(b.sensitivity));
  lines.push_back(std::string("    snap: ") + (b.buttons->snap ? "1" : "0"));
  lines.push_back(std::string("    invert: ") + (b.buttons->invert ? "1" : "0"));
  lines.push_back("    type: " + std::to_string(b.type));
  lines.push_back("    axis: " + std::to_string(b.axis));
  lines.push_back("    joyNum: " + j);
}

// Writes one table row for all joysticks before going to the next row. The Xbox table gives 9 x 8
// = 72 blocks, or 1152 lines, and the PS4 table 8 x 4 = 32 blocks, or 512 lines.
template <size_t N>
std::vector<std::string> AppendDefaults(std::vector<std::string> lines, const DefaultAxis (&table)[N], int joysticks,
                                        const InputManagerAxis& axis) {
  constexpr int kJoystickType = static_cast<int>(InputManagerAxis::TypeOfAxis::joystick);
  // Gravity, dead zone, sensitivity and type are fixed for the defaults; only the button names,
  // snap and invert come from the given axis.
  for (const DefaultAxis& entry : table)
    for (int j = 1; j <= joysticks; ++j)
      Append(lines, {entry.name, &axis, 0.0f, 0.2f, 1.0f, kJoystickType, entry.axis, j});
  return lines;
}

// Run puts this name into both its success and its error line, so it should stay equal to the name
// of the method that was called.
const char* OperationName(InputAxisGenerator::Blocks blocks) {
  switch (blocks) {
    case InputAxisGenerator::Blocks::Xbox: return "GenerateXBOXAxes";
    case InputAxisGenerator::Blocks::PS4: return "GeneratePS4Axes";
    default: return "GenerateMoreAxes";
  }
}

}  // namespace

// The shortest form that reads back as the same float is used, so 0.2f is written as 0.2 and not
// as 0.200000003.
std::string InputAxisGenerator::FormatFloat(float value) { return fmt::format("{}", value); }

std::vector<std::string> InputAxisGenerator::GenerateDefaultXboxAxes(std::vector<std::string> lines,
                                                                     const InputManagerAxis& axis) {
  return AppendDefaults(std::move(lines), kXboxAxes, kXboxJoysticks, axis);
}

std::vector<std::string> InputAxisGenerator::GenerateDefaultPS4Axes(std::vector<std::string> lines,
                                                                    const InputManagerAxis& axis) {
  return AppendDefaults(std::move(lines), kPS4Axes, kPS4Joysticks, axis);
}

// A maximum of 0 or less adds nothing. With the name newAxis, joystickAxisIndex 4 and a maximum of
// 2, the result is newAxis1 and newAxis2, both with axis 3.
std::vector<std::string> InputAxisGenerator::GenerateInputAxes(std::vector<std::string> lines,
                                                               const InputManagerAxis& axis) {
  for (int j = 1; j <= axis.maximumNumberOfControllers; ++j)
    Append(lines, {axis.axisName, &axis, axis.gravity, axis.dead, axis.sensitivity, static_cast<int>(axis.typeOfAxis),
                   axis.joystickAxisIndex - 1, j});
  return lines;
}

// Nothing is written unless the read succeeded, and appended is set only after a successful write.
// Names already in the file are not looked for, so running an operation twice adds its blocks
// twice.
bool InputAxisGenerator::AppendToFile(const std::filesystem::path& file, Blocks blocks, const InputManagerAxis& axis,
                                      std::string& error, int* appended) {
  std::vector<std::string> lines;
  if (!TextLines::Read(file, lines, error)) return false;
  // Taken before the switch, because lines is then replaced by the longer list.
  const size_t before = lines.size();
  switch (blocks) {
    // Moving the list in and assigning the result back avoids a copy of the whole file.
    case Blocks::Xbox: lines = GenerateDefaultXboxAxes(std::move(lines), axis); break;
    case Blocks::PS4: lines = GenerateDefaultPS4Axes(std::move(lines), axis); break;
    case Blocks::Template: lines = GenerateInputAxes(std::move(lines), axis); break;
  }
  if (!TextLines::Write(file, lines, error)) return false;
  // A file that grew from 100 to 1252 lines reports 1152 / 16 = 72 blocks.
  if (appended) *appended = static_cast<int>((lines.size() - before) / 16);
  return true;
}

std::filesystem::path InputAxisGenerator::SettingsPath() { return engine::AxisSettings::DefaultPath(); }

void InputAxisGenerator::Run(Blocks blocks) {
  const std::filesystem::path file = SettingsPath();
  std::string error;
  int appended = 0;
  if (!AppendToFile(file, blocks, axis, error, &appended)) {
    engine::Debug::LogError(std::string("InputAxisGenerator.") + OperationName(blocks) + ": " + error);
    return;
  }
  engine::Debug::Log(fmt::format("InputAxisGenerator.{}: appended {} axis blocks to {}", OperationName(blocks),
                                 appended, file.string()));
}

void InputAxisGenerator::GenerateXBOXAxes() { Run(Blocks::Xbox); }

void InputAxisGenerator::GeneratePS4Axes() { Run(Blocks::PS4); }

void InputAxisGenerator::GenerateMoreAxes() { Run(Blocks::Template); }

void InputAxisGenerator::Register() {
  engine::TypeRegistry::Instance()
      .Add<InputAxisGenerator, engine::Behaviour>("InputAxisGenerator")
      .Field("axis", &InputAxisGenerator::axis)
      .Method("GenerateXBOXAxes", &InputAxisGenerator::GenerateXBOXAxes)
      .Method("GeneratePS4Axes", &InputAxisGenerator::GeneratePS4Axes)
      .Method("GenerateMoreAxes", &InputAxisGenerator::GenerateMoreAxes);
}
