// Runs the vantor program as a player's machine would, headless, and reads its report.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "run_vantor.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The exit code of one run with everything it printed, so that a failed check can show the
// program's own messages.
struct RunResult {
  int exitCode;
  std::string output;
};

/// Runs the program with `args` (already quoted), capturing stdout and stderr.
RunResult Vantor(const std::string& args) {
  RunResult run{-1, {}};
  run.exitCode = vantor::e2e::RunVantor(args, run.output);
  return run;
}

// A missing or malformed file gives a discarded value instead of an exception, so a test can check
// is_discarded() and print the program's output.
nlohmann::json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
}

// Gives each test a directory for scripts, saved data and reports, removed afterwards. Most tests
// run on the small fixture content, while those that leave out --content use the game's own.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_); }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_ = fs::temp_directory_path() /
                  ("vantor-e2e-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                   std::to_string(::getpid()));  // runs from two build trees keep apart
  std::string fixtures_ = std::string(VANTOR_SOURCE_DIR) + "/tests/e2e/fixtures/content";
};

TEST_F(ProgramTest, HeadlessRunWithScriptedInputWritesTheReport) {
  // All three events fall within the 0.5 seconds that 30 frames last, so the whole script is
  // played.
  std::ofstream(Path("input.json")) << R"([{"t": 0.1, "key": "down", "name": "s"},
                                          {"t": 0.2, "pointer": "down", "world": [1, 1]},
                                          {"t": 0.3, "pointer": "up"}])";
  const RunResult run = Vantor("--headless --frames 30 --seed 7 --content " + fixtures_ + " --data-dir " +
                               Path("data") + " --input " + Path("input.json") + " --report " + Path("report.json"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto report = ReadJson(Path("report.json"));
  ASSERT_FALSE(report.is_discarded()) << run.output;
  EXPECT_EQ(report["scene"], (nlohmann::json{{"name", "Start"}, {"buildIndex", 0}}));
  EXPECT_EQ(report["frames"], 30);
  // Headless time advances by a fixed 1/60 second per frame and not by the clock: 30 / 60 = 0.5.
  EXPECT_NEAR(report["time"].get<double>(), 0.5, 1e-4);
  EXPECT_EQ(report["scoreValue"], 0);
  EXPECT_EQ(report["log"]["error"], 0);
  EXPECT_TRUE(report["prefs"].is_object());
  ASSERT_EQ(report["objects"].size(), 2u);
  EXPECT_EQ(report["objects"][0]["id"], "ground");
  EXPECT_EQ(report["objects"][0]["tag"], "Ground");
  EXPECT_EQ(report["objects"][1]["id"], "flag");
  // Inactive objects are listed in the report too.
  EXPECT_EQ(report["objects"][1]["active"], false);
  EXPECT_EQ(report["objects"][1]["position"], nlohmann::json::array({1.0, -3.0, 0.0})) << "world position";
}

TEST_F(ProgramTest, StopsAtTheQuitSceneOrAfterSeconds) {
  const RunResult run = Vantor("--headless --seconds 1 --content " + fixtures_ + " --data-dir " + Path("data") +
                               " --report " + Path("report.json"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadJson(Path("report.json"))["frames"], 60);
  const RunResult quit = Vantor("--headless --frames 100 --quit-on-scene 0 --content " + fixtures_ + " --data-dir " +
                                Path("data") + " --report " + Path("quit.json"));
  ASSERT_EQ(quit.exitCode, 0) << quit.output;
  // The quit scene is given here by build index; 0 is the fixture's Start scene, where the run
  // begins.
  EXPECT_EQ(ReadJson(Path("quit.json"))["frames"], 0) << "the start scene is reached before any frame";
}

TEST_F(ProgramTest, AMissingSceneEndsWithOneClearLine) {
  // The game's own content, as a player has it.
  const RunResult run = Vantor("--headless --frames 5 --scene Nowhere --data-dir " + Path("data"));
  EXPECT_NE(run.exitCode, 0);
  // Compares the complete output, so one more line of logging would fail this test.
  EXPECT_EQ(run.output, "[error] Scene 'Nowhere' could not be loaded: scenes/Nowhere.json does not exist\n");
}

TEST_F(ProgramTest, AnEmptyContentTreeStillStartsAndReports) {
  fs::create_directories(Path("empty"));
  const RunResult run = Vantor("--headless --frames 3 --content " + Path("empty") + " --data-dir " + Path("data") +
                               " --report " + Path("report.json"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto report = ReadJson(Path("report.json"));
  EXPECT_EQ(report["frames"], 3);
  EXPECT_EQ(report["objects"], nlohmann::json::array());
}

TEST_F(ProgramTest, BadOptionsAndScriptsAreRefused) {
  EXPECT_NE(Vantor("--headless --frames zero").exitCode, 0);
  std::ofstream(Path("bad.json")) << R"([{"t": 0.1, "key": "sideways", "name": "s"}])";
  const RunResult run = Vantor("--headless --frames 3 --content " + fixtures_ + " --data-dir " + Path("data") +
                               " --input " + Path("bad.json"));
  EXPECT_NE(run.exitCode, 0);
  // Events are counted from 0 and the message must name the faulty one, here the first and only
  // entry.
  EXPECT_NE(run.output.find("event 0"), std::string::npos) << run.output;
}

}  // namespace

namespace {

/// Reads a 16-bit PCM WAV as written by the loopback recorder.
struct Wave {
  // Both stay 0 when the file cannot be read as a WAV, and the test asserts on them before
  // dividing.
  int channels = 0, rate = 0;
  std::vector<std::int16_t> samples;
};

// Walks the RIFF chunks and takes what it needs from "fmt " and "data", skipping others, so extra
// chunks do no harm. The fields are copied as they lie in the file, which needs a little-endian
// machine.
Wave ReadWave(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Wave w;
  if (bytes.size() < 44 || std::string(bytes.data(), 4) != "RIFF") return w;
  // Skips "RIFF", the file size and "WAVE", four bytes each, to reach the first chunk.
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::string id(bytes.data() + at, 4);
    std::uint32_t size;
    std::memcpy(&size, bytes.data() + at + 4, 4);
    if (id == "fmt ") {
      std::uint16_t channels;
      std::uint32_t rate;
      // The chunk's content starts at 8 with a two-byte format tag, so the channel count is at 10
      // and the sample rate at 12.
      std::memcpy(&channels, bytes.data() + at + 10, 2);
      std::memcpy(&rate, bytes.data() + at + 12, 4);
      w.channels = channels;
      w.rate = static_cast<int>(rate);
    } else if (id == "data") {
      // The stated size is limited to the bytes really present, so a cut file is not read past its
      // end: 1000 stated with 600 left gives 300 samples.
      const size_t n = std::min<size_t>(size, bytes.size() - at - 8) / 2;
      w.samples.resize(n);
      std::memcpy(w.samples.data(), bytes.data() + at + 8, n * 2);
    }
    // Chunks are padded to an even length, so a size of 5 moves on by 8 + 5 + 1 = 14. Without the
    // padding byte the next id would be read one byte off.
    at += 8 + size + (size & 1);
  }
  return w;
}

TEST_F(ProgramTest, AudioOutRecordsWhatAPlayerWouldHearInStepWithGameTime) {
  const RunResult run = Vantor("--headless --seconds 2 --scene Sound --content " + fixtures_ + " --data-dir " +
                               Path("data") + " --audio-out " + Path("out.wav"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const Wave w = ReadWave(Path("out.wav"));
  ASSERT_GT(w.rate, 0);
  ASSERT_GT(w.channels, 0);
  // The channels are interleaved, so dividing by their number turns samples into moments in time.
  const size_t frames = w.samples.size() / static_cast<size_t>(w.channels);
  EXPECT_NEAR(static_cast<double>(frames) / w.rate, 2.0, 0.01) << "one frame of sound per game frame";
  // Loud while the clip plays, silent after it: find the last loud sample.
  size_t lastLoud = 0;
  int peak = 0;
  for (size_t i = 0; i < w.samples.size(); ++i) {
    const int v = std::abs(static_cast<int>(w.samples[i]));
    peak = std::max(peak, v);
    // Stored as a frame and not a sample index, so that dividing by the rate gives seconds; in
    // stereo, sample 9 belongs to frame 4.
    if (v > 300) lastLoud = i / static_cast<size_t>(w.channels);
  }
  EXPECT_GT(peak, 3000) << "the recording holds sound, not silence";
  const double heard = static_cast<double>(lastLoud) / w.rate;
  // The lower bound rules out a mere click at the start, the upper one a sound that goes on past
  // the clip.
  EXPECT_GT(heard, 0.1);
  EXPECT_LT(heard, 1.2) << "about the clip's length, then silence";
}

}  // namespace
