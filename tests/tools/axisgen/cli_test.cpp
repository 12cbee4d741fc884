/*
 * Tests the axis generator from outside, as a user would run it: through the shell, with its exit
 * code, output streams and the settings file it changes. Each test gets a fresh directory holding
 * a settings file with an empty axis list. After a run the file is read back with the engine's own
 * parser, so the tests check what the game would load and not the exact text.
 */
#include "engine/input/axis_settings.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Ends right after the `m_Axes:` key, so appended blocks become the entries of that list.
const std::string kHeader = "%YAML 1.1\n--- !InputManager &1\nInputManager:\n  m_Axes:\n";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Holds the temporary directory and the output of the latest run; another `Run` overwrites `out_`
// and `err_`.
class AxisgenProgram : public ::testing::Test {
 protected:
  AxisgenProgram() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-axisgen-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
    dir_ = pattern;
    Write("InputManager.asset", kHeader);
  }
  ~AxisgenProgram() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const std::string& text) const {
    // Lets a test name a file in nested directories that do not exist yet.
    std::filesystem::create_directories((dir_ / name).parent_path());
    // The temporary stream closes at the end of the statement, so the text is on file before the
    // program runs.
    std::ofstream(Path(name), std::ios::binary) << text;
  }

  /// Runs the program with `args` (and `env` before it); keeps its output and returns its exit code.
  int Run(const std::string& args, const std::string& env = "") {
    // `env` goes in front as a shell assignment and holds for this one command. Callers put the
    // paths within `args` in single quotes themselves.
    const std::string command =
        env + " '" VANTOR_AXISGEN_PROGRAM "' " + args + " > '" + Path("out.txt") + "' 2> '" + Path("err.txt") + "'";
    const int status = std::system(command.c_str());
    out_ = ReadFile(Path("out.txt"));
    err_ = ReadFile(Path("err.txt"));
    // std::system returns a wait status, not the exit code; -1 here means that the shell did not
    // end normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  /// The axes of a settings file, parsed by the engine; no fault allowed.
  std::vector<engine::InputAxis> Axes(const std::string& name) const {
    std::vector<std::string> errors;
    const auto settings = engine::AxisSettings::Parse(ReadFile(Path(name)), errors);
    // `front()` is evaluated just when the expectation fails, so an empty list is no problem.
    EXPECT_TRUE(errors.empty()) << errors.front();
    return settings.axes();
  }

  std::filesystem::path dir_;
  std::string out_, err_;
};

TEST_F(AxisgenProgram, DefaultFamiliesExtendTheNamedFile) {
  const std::pair<std::string, size_t> cases[] = {{"xbox", 72}, {"ps4", 32}};
  for (const auto& [family, blocks] : cases) {
    // Puts the bare header back, or the second family would be counted on top of the first one's
    // 72 blocks.
    Write("InputManager.asset", kHeader);
    ASSERT_EQ(Run(family + " --file '" + Path("InputManager.asset") + "'"), 0) << err_;
    EXPECT_EQ(out_, "appended " + std::to_string(blocks) + " axis blocks to " + Path("InputManager.asset") + "\n");
    const auto axes = Axes("InputManager.asset");
    ASSERT_EQ(axes.size(), blocks);
    EXPECT_EQ(axes.front().name, family == "xbox" ? "LeftStickX1" : "LeftAnalogX1");
    // The old content must stay in front byte for byte: the program appends and does not rewrite.
    EXPECT_EQ(ReadFile(Path("InputManager.asset")).substr(0, kHeader.size()), kHeader);
  }
}

TEST_F(AxisgenProgram, ATemplateSetsItsNamedFieldsAndKeepsTheOtherDefaults) {
  // One entry for each of the two controllers is expected, named "Wheel1" and "Wheel2".
  Write("wheel.json", R"({"axisName": "Wheel", "joystickAxisIndex": 3, "maximumNumberOfControllers": 2})");
  ASSERT_EQ(Run("template '" + Path("wheel.json") + "' --file '" + Path("InputManager.asset") + "'"), 0) << err_;
  const auto axes = Axes("InputManager.asset");
  ASSERT_EQ(axes.size(), 2u);
  for (int j = 1; j <= 2; ++j) {
    const engine::InputAxis& a = axes[static_cast<size_t>(j - 1)];
    EXPECT_EQ(a.name, "Wheel" + std::to_string(j));
    // The template counts axes from one and the settings from zero, so index 3 is read back as 2.
    EXPECT_EQ(a.axis, 2);
    EXPECT_EQ(a.joyNum, j);
    // The template leaves out the dead zone, the type and the snap, so these values show the
    // defaults.
    EXPECT_FLOAT_EQ(a.dead, 0.2f);
    EXPECT_EQ(a.type, engine::InputAxis::Type::JoystickAxis);
    EXPECT_TRUE(a.snap);
  }
}

TEST_F(AxisgenProgram, WithoutFileItExtendsTheSettingsBesideTheContentDirectory) {
  // `ProjectSettings` is a sibling of the content directory that the environment variable names,
  // which is where the program has to look.
  Write("project/ProjectSettings/InputManager.asset", kHeader);
  std::filesystem::create_directories(dir_ / "project/content");
  ASSERT_EQ(Run("ps4", "VANTOR_CONTENT='" + Path("project/content") + "'"), 0) << err_;
  EXPECT_EQ(Axes("project/ProjectSettings/InputManager.asset").size(), 32u);
}

TEST_F(AxisgenProgram, FaultsExitNonZeroAndLeaveTheFileAsItWas) {
  Write("unknown.json", R"({"axisName": "Wheel", "wheelSize": 3})");
  Write("broken.json", R"({"axisName": )");
  struct Case {
    std::string args;
    std::string error;
  };
  const std::string file = " --file '" + Path("InputManager.asset") + "'";
  // Two cases lack a file, one has an unknown field and one is cut off in the middle. Each message
  // must name its cause: the system's error text, the field or the file.
  const Case cases[] = {
      {"xbox --file '" + Path("missing/InputManager.asset") + "'", std::strerror(ENOENT)},
      {"template '" + Path("absent.json") + "'" + file, std::strerror(ENOENT)},
      {"template '" + Path("unknown.json") + "'" + file, "wheelSize"},
      {"template '" + Path("broken.json") + "'" + file, "broken.json"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), 1) << c.args;
    EXPECT_NE(err_.find(c.error), std::string::npos) << err_;
    // Checked after each case, so a fault must be noticed before anything is appended.
    EXPECT_EQ(ReadFile(Path("InputManager.asset")), kHeader);
  }
  // The missing target directory must not be created on the way to the error.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
  EXPECT_NE(Run("wheel"), 0) << "an unknown operation";
  EXPECT_NE(Run(""), 0) << "no operation";
}

}  // namespace
