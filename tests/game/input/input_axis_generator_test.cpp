/*
 * Checks the operations that append joystick axis blocks to an input settings file, first on a
 * bare path and then through the component in a running game. Results are compared as text where
 * the exact form matters, and otherwise read back with the engine's own settings parser. The
 * failure cases check that an error is reported and that an existing file keeps its content. Each
 * test works in its own temporary directory.
 */
#include "game/input/input_axis_generator.h"
#include "engine/input/axis_settings.h"
#include "tests/game/input/input_fixtures.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <locale>
#include <sstream>

namespace vantor::testing {
namespace {

using Blocks = InputAxisGenerator::Blocks;

// A small settings file with one axis. Parsed counts are therefore one higher than the number of
// appended blocks, and the closing newline lets the first appended block start on its own line.
const std::string kHeader =
    "%YAML 1.1\n--- !InputManager &1\nInputManager:\n  m_ObjectHideFlags: 0\n  serializedVersion: 2\n  m_Axes:\n"
    "  - serializedVersion: 3\n    m_Name: Horizontal\n    descriptiveName: \n    descriptiveNegativeName: \n"
    "    negativeButton: left\n    positiveButton: right\n    altNegativeButton: a\n    altPositiveButton: d\n"
    "    gravity: 3\n    dead: 0.001\n    sensitivity: 3\n    snap: 1\n    invert: 0\n    type: 0\n    axis: 0\n"
    "    joyNum: 0\n";

/// The axes of a settings file as the engine's own parser reads them; no fault allowed.
std::vector<engine::InputAxis> Parsed(const std::string& text) {
  std::vector<std::string> errors;
  const engine::AxisSettings settings = engine::AxisSettings::Parse(text, errors);
  // The message is built only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  return settings.axes();
}

class AxisFileTest : public ::testing::Test {
 protected:
  AxisFileTest() { WriteFile(file, kHeader); }

  /// Runs one operation on the file; the text of the blocks it appended.
  std::string Append(Blocks blocks, const InputManagerAxis& axis = {}) {
    std::string error;
    EXPECT_TRUE(InputAxisGenerator::AppendToFile(file, blocks, axis, error)) << error;
    const std::string text = ReadFile(file);
    EXPECT_EQ(text.substr(0, kHeader.size()), kHeader) << "existing lines are kept";
    // substr throws when its start lies past the end. Clamping it turns a shortened file into a
    // failed expectation instead of an exception.
    return text.substr(std::min(text.size(), kHeader.size()));
  }

  // Must stay above `file`, whose initializer uses it; members are initialized in the order of
  // declaration.
  TempDir dir;
  std::filesystem::path file = dir / "InputManager.asset";
};

TEST_F(AxisFileTest, DefaultFamiliesAppendEveryJoystickOfEachNameInTableOrder) {
  struct Family {
    Blocks blocks;
    int joysticks;
    // Base names with their axis numbers, in the order the blocks must appear in the file.
    std::vector<std::pair<std::string, int>> axes;
  };
  const Family families[] = {
      {Blocks::Xbox,
       8,
       {{"LeftStickX", 0},
        {"LeftStickY", 1},
        {"RightStickX", 3},
        {"RightStickY", 4},
        {"DPadX", 5},
        {"DPadY", 6},
        {"LeftTrigger", 8},
        {"RightTrigger", 9},
        {"DualTrigger", 2}}},
      {Blocks::PS4,
       4,
       {{"LeftAnalogX", 0},
        {"LeftAnalogY", 1},
        {"RightAnalogX", 2},
        {"RightAnalogY", 5},
        {"ArrowKeysX", 6},
        {"ArrowKeysY", 7},
        {"L2Axis", 3},
        {"R2Axis", 4}}},
  };
  for (const Family& family : families) {
    // Starts again from the bare header, so the second family is not counted on top of the first.
    WriteFile(file, kHeader);
    const std::vector<engine::InputAxis> axes = Parsed(kHeader + Append(family.blocks));
    // One header axis plus names times joysticks: 1 + 9 * 8 = 73 for Xbox and 1 + 8 * 4 = 33 for
    // PS4.
    ASSERT_EQ(axes.size(), 1 + family.axes.size() * static_cast<size_t>(family.joysticks));
    EXPECT_EQ(axes[0].name, "Horizontal");
    // Index 0 is the header's own axis. All joysticks of one name come before the next name, so
    // LeftStickX1 to LeftStickX8 take 1 to 8 and LeftStickY1 is at 9.
    size_t at = 1;
    for (const auto& [name, number] : family.axes)
      for (int j = 1; j <= family.joysticks; ++j, ++at) {
        const engine::InputAxis& a = axes[at];
        EXPECT_EQ(a.name, name + std::to_string(j));
        EXPECT_EQ(a.axis, number) << a.name;
        EXPECT_EQ(a.joyNum, j) << a.name;
        EXPECT_EQ(a.type, engine::InputAxis::Type::JoystickAxis) << a.name;
        EXPECT_FLOAT_EQ(a.dead, 0.2f) << a.name;
        EXPECT_EQ(a.sensitivity, 1.0f) << a.name;
        EXPECT_EQ(a.gravity, 0.0f) << a.name;
        EXPECT_TRUE(a.snap) << a.name;
        EXPECT_FALSE(a.invert) << a.name;
      }
  }
}

TEST_F(AxisFileTest, RunningADefaultOperationTwiceAppendsTheSameBlocksTwice) {
  const std::string once = Append(Blocks::PS4);
  // Append returns everything after the header, so this text holds the first run's blocks as well.
  const std::string twice = Append(Blocks::PS4);
  EXPECT_EQ(twice, once + once);
}

TEST_F(AxisFileTest, TheTemplateDefaultsGiveOneBlockInTheFileForm) {
  // Compared character by character, so field order, indentation and the space after an empty
  // field's colon count too.
  EXPECT_EQ(Append(Blocks::Template),
            "  - serializedVersion: 3\n"
            "    m_Name: newAxis1\n"
            "    descriptiveName: \n"
            "    descriptiveNegativeName: \n"
            "    negativeButton: \n"
            "    positiveButton: \n"
            "    altNegativeButton: \n"
            "    altPositiveButton: \n"
            "    gravity: 0\n"
            "    dead: 0.2\n"
            "    sensitivity: 1\n"
            "    snap: 1\n"
            "    invert: 0\n"
            "    type: 2\n"
            "    axis: 0\n"
            "    joyNum: 1\n");
}

TEST_F(AxisFileTest, TemplateFieldsReachEveryJoysticksBlock) {
  InputManagerAxis axis;
  axis.axisName = "Throttle";
  axis.negativeButtonName = "a";
  axis.positiveButtonName = "d";
  axis.altNegativeButtonName = "left";
  axis.altPositiveButtonName = "right";
  axis.gravity = 3;
  axis.dead = 0.001f;
  axis.sensitivity = 2.5f;
  axis.snap = false;
  axis.invert = true;
  axis.typeOfAxis = InputManagerAxis::TypeOfAxis::keyOrMouseButton;
  // The template counts axes from one and the file from zero, so 4 is written as axis 3.
  axis.joystickAxisIndex = 4;
  // This value does not reach the blocks: joyNum comes from the position in the series, 1 to 3
  // here.
  axis.joystickNumber = 7;
  axis.maximumNumberOfControllers = 3;
  const std::string text = Append(Blocks::Template, axis);
  EXPECT_NE(text.find("    axis: 3\n"), std::string::npos);
  EXPECT_NE(text.find("    sensitivity: 2.5\n"), std::string::npos);
  const std::vector<engine::InputAxis> axes = Parsed(kHeader + text);
  ASSERT_EQ(axes.size(), 4u);
  for (int j = 1; j <= 3; ++j) {
    const engine::InputAxis& a = axes[static_cast<size_t>(j)];
    EXPECT_EQ(a.name, "Throttle" + std::to_string(j));
    EXPECT_EQ(a.negativeButton, "a");
    EXPECT_EQ(a.positiveButton, "d");
    EXPECT_EQ(a.altNegativeButton, "left");
    EXPECT_EQ(a.altPositiveButton, "right");
    EXPECT_EQ(a.gravity, 3.0f);
    EXPECT_FLOAT_EQ(a.dead, 0.001f);
    EXPECT_EQ(a.sensitivity, 2.5f);
    EXPECT_FALSE(a.snap);
    EXPECT_TRUE(a.invert);
    EXPECT_EQ(a.type, engine::InputAxis::Type::KeyOrMouseButton);
    EXPECT_EQ(a.axis, 3);
    EXPECT_EQ(a.joyNum, j);
  }
}

TEST_F(AxisFileTest, NoControllersRewritesTheFileUnchanged) {
  // Zero and a negative count both succeed and append nothing; Append itself fails the test if an
  // error is returned.
  for (int count : {0, -2}) {
    InputManagerAxis axis;
    axis.maximumNumberOfControllers = count;
    EXPECT_EQ(Append(Blocks::Template, axis), "") << count;
    EXPECT_EQ(ReadFile(file), kHeader);
  }
}

/// A locale that writes numbers with a decimal comma.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST_F(AxisFileTest, FloatsKeepAPeriodUnderADecimalCommaLocale) {
  // The locale takes ownership of the facet, so nothing here deletes it. A stream picks up the
  // global locale when it is constructed, which is why the probe is made after this line.
  const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  std::ostringstream probe;
  probe << 0.2;
  const std::string text = Append(Blocks::Template);
  // Restored before the first assertion, since a failing ASSERT returns at once and would leave
  // the comma in force for later tests.
  std::locale::global(before);
  ASSERT_EQ(probe.str(), "0,2") << "the locale is in force";
  EXPECT_NE(text.find("    dead: 0.2\n"), std::string::npos) << text;
}

TEST(AxisFloats, ShortestDecimalFormWithoutTrailingZeros) {
  // 0.2f is really about 0.200000003; the expected text is the shortest one that still names the
  // same float.
  const std::pair<float, const char*> cases[] = {{0.0f, "0"},       {1.0f, "1"},   {0.2f, "0.2"},
                                                 {0.001f, "0.001"}, {2.5f, "2.5"}, {100.0f, "100"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(InputAxisGenerator::FormatFloat(value), text) << value;
}

TEST_F(AxisFileTest, AMissingFileIsAnErrorAndNothingIsWritten) {
  // The parent directory is missing as well, which shows that the operation creates neither the
  // file nor the path to it.
  const std::filesystem::path missing = dir / "none/InputManager.asset";
  std::string error;
  EXPECT_FALSE(InputAxisGenerator::AppendToFile(missing, Blocks::Xbox, {}, error));
  EXPECT_NE(error.find(std::strerror(ENOENT)), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_FALSE(std::filesystem::exists(dir / "none"));
}

TEST_F(AxisFileTest, AFileThatCannotBeWrittenWholeIsLeftAsItWas) {
  // Writes past a file-size limit fail (EFBIG), as on a full disk.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // By default this signal ends the process. Ignored, it lets the write return EFBIG, so the
  // operation can report it.
  const auto previous = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered, because an unprivileged process could not raise the hard limit
  // again. 200 bytes beyond the header is far less than 72 blocks need.
  small.rlim_cur = kHeader.size() + 200;
  setrlimit(RLIMIT_FSIZE, &small);
  std::string error;
  const bool ok = InputAxisGenerator::AppendToFile(file, Blocks::Xbox, {}, error);
  // Limit and handler are put back before the checks, whose own output could otherwise hit the
  // limit.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);

  EXPECT_FALSE(ok);
  EXPECT_NE(error.find(std::strerror(EFBIG)), std::string::npos) << error;
  EXPECT_EQ(ReadFile(file), kHeader);
  // Counts the directory's entries; a leftover temporary file would make it 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no half-written file is left";
}

/// The component in a running game, whose settings file sits beside its content directory.
class GeneratorInGameTest : public ::testing::Test {
 protected:
  GeneratorInGameTest() {
    std::filesystem::create_directories(dir / "content");
    WriteFile(settings, kHeader);
  }
  TempDir dir;
  std::filesystem::path settings = dir / "ProjectSettings/InputManager.asset";
};

TEST_F(GeneratorInGameTest, OperationsExtendTheProjectsSettingsFile) {
  Harness h{GameOptions((dir / "content").string())};
  auto& generator = h.Create("tools").AddComponent<InputAxisGenerator>();
  EXPECT_EQ(InputAxisGenerator::SettingsPath(), settings);
  generator.GenerateXBOXAxes();
  generator.GeneratePS4Axes();
  generator.axis.maximumNumberOfControllers = 2;
  generator.GenerateMoreAxes();
  // The header's axis, 9 * 8 Xbox blocks, 8 * 4 PS4 blocks and two from the template, all in one
  // file because each operation appends to the result of the one before.
  EXPECT_EQ(Parsed(ReadFile(settings)).size(), 1u + 72 + 32 + 2);
  EXPECT_TRUE(h.log.Contains(engine::LogLevel::Info,
                             "InputAxisGenerator.GenerateXBOXAxes: appended 72 axis blocks to " + settings.string()));
  EXPECT_TRUE(h.log.Contains(engine::LogLevel::Info,
                             "InputAxisGenerator.GenerateMoreAxes: appended 2 axis blocks to " + settings.string()));
}

TEST_F(GeneratorInGameTest, AMissingSettingsFileIsOneErrorLine) {
  // Removed before the game starts, so the single error expected below also shows that starting
  // without the file logs no error itself.
  std::filesystem::remove(settings);
  Harness h{GameOptions((dir / "content").string())};
  h.Create("tools").AddComponent<InputAxisGenerator>().GeneratePS4Axes();
  const auto errors = h.log.At(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "InputAxisGenerator.GeneratePS4Axes: " + settings.string() + ": " + std::strerror(ENOENT));
  EXPECT_FALSE(std::filesystem::exists(settings));
}

}  // namespace
}  // namespace vantor::testing
