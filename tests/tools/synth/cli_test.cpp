/*
 * Runs the built synth program through the shell and judges it by its exit code, its stderr text
 * and the files it leaves behind. Each test writes a recipe into its own temporary directory,
 * calls Run, and then checks errors_, which holds the stderr of the latest Run only.
 */
#include "engine/audio/audio_clip.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace synth {
namespace {

using ::testing::HasSubstr;

class SynthProgram : public ::testing::Test {
 protected:
  SynthProgram() {
    // The test name and process id keep tests that run side by side out of each other's files.
    dir_ = std::filesystem::temp_directory_path() /
           ("vantor_synth_cli_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~SynthProgram() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }

  // Runs the program on a recipe of ours; returns its exit code and keeps stderr.
  int Run(const std::string& recipe, const std::string& output) {
    // The single quotes let the shell take paths with spaces, so no path here may contain a single
    // quote itself.
    const std::string command =
        "'" VANTOR_SYNTH_PROGRAM "' '" + Path(recipe) + "' -o '" + Path(output) + "' 2> '" + Path("stderr.txt") + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(Path("stderr.txt"));
    std::ostringstream text;
    text << in.rdbuf();
    errors_ = text.str();
    // system() gives a wait status, not an exit code. Anything but a normal exit becomes -1, which
    // the tests for failure accept as non-zero.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::filesystem::path dir_;
  std::string errors_;
};

TEST_F(SynthProgram, WritesTheWavOfAGoodRecipe) {
  Write("beep.json", R"({"layers": [{"wave": "square", "freq": 880, "envelope": {"type": "exp", "decay": 0.1}}]})");
  ASSERT_EQ(Run("beep.json", "beep.wav"), 0) << errors_;
  const auto clip = engine::AudioClip::Load(Path("beep.wav"));
  ASSERT_TRUE(clip) << clip.error().message;
  EXPECT_EQ(clip->sampleRate(), 44100);
  EXPECT_EQ(clip->channels(), 1);
  // The tolerance admits 0.100 to 0.104 s: the 0.1 s decay and at most a few milliseconds more.
  EXPECT_NEAR(clip->length(), 0.102, 0.002);
  EXPECT_FALSE(std::filesystem::exists(Path("beep.wav.part")));
}

TEST_F(SynthProgram, ABadRecipeFailsNamingFileAndFieldAndWritesNothing) {
  Write("bad.json", R"({"layers": [{"wave": "sine", "freq": 440, "envelope": {"type": "exp", "decay": "long"}}]})");
  EXPECT_NE(Run("bad.json", "bad.wav"), 0);
  EXPECT_THAT(errors_, HasSubstr(Path("bad.json") + ": layers[0].envelope.decay: must be a number"));
  EXPECT_FALSE(std::filesystem::exists(Path("bad.wav")));
}

TEST_F(SynthProgram, AMissingRecipeOrUnwritableOutputFails) {
  EXPECT_NE(Run("absent.json", "out.wav"), 0);
  EXPECT_THAT(errors_, HasSubstr(Path("absent.json") + ": cannot open the recipe"));
  Write("ok.json", R"({"layers": [{"wave": "noise", "envelope": {"type": "exp", "decay": 0.1}}]})");
  EXPECT_NE(Run("ok.json", "no/such/dir/out.wav"), 0);
  EXPECT_THAT(errors_, HasSubstr("out.wav: cannot write the file"));
}

}  // namespace
}  // namespace synth
