/*
 * Runs coroutines and delayed calls frame by frame through a Harness, checking when each step runs
 * and what ends a routine. Stepper's routines log the frame count around their waits or bump a
 * counter; the tests start them, advance whole frames and compare. A routine runs up to its first
 * wait inside StartCoroutine, so the expected counts include that step.
 */
#include "tests/engine/core/probe.h"
#include "tests/support/harness.h"

#include "engine/core/time.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

namespace vantor::testing {
namespace {

using engine::Routine;

/// Writes which frame each step of a routine ran in.
class Stepper : public engine::Behaviour {
 public:
  std::vector<std::string> log;

  // One entry goes in before the wait and one after it, so the size of the log tells whether the
  // wait is over.
  Routine Seconds(float s) {
    log.push_back("first@" + std::to_string(engine::Time::frameCount()));
    co_await engine::WaitForSeconds(s);
    log.push_back("after@" + std::to_string(engine::Time::frameCount()));
  }
  // The two EndOfFrame waits in a row show that the second lasts until the end of the following
  // frame instead of resuming in the same pass.
  Routine Frames() {
    log.push_back("a@" + std::to_string(engine::Time::frameCount()));
    co_await engine::NextFrame();
    log.push_back("b@" + std::to_string(engine::Time::frameCount()));
    co_await engine::EndOfFrame();
    log.push_back("c@" + std::to_string(engine::Time::frameCount()));
    co_await engine::EndOfFrame();
    log.push_back("d@" + std::to_string(engine::Time::frameCount()));
  }
  // Never finishes by itself, so it leaves the scheduler only when something ends it.
  Routine Forever() {
    for (;;) {
      ++ticks;
      co_await engine::NextFrame();
    }
  }
  int ticks = 0;
};

struct RoutineTest : ::testing::Test {
  Harness h;
  // Must stay below h, since members are initialised in declaration order and this one is created
  // through h.
  Stepper& stepper = h.Create("s").AddComponent<Stepper>();
};

TEST_F(RoutineTest, StartRunsTheFirstStepWithinTheCaller) {
  h.Frames(3);
  stepper.StartCoroutine(stepper.Seconds(1));
  ASSERT_EQ(stepper.log.size(), 1u) << "the first step ran before StartCoroutine returned";
  EXPECT_EQ(stepper.log[0], "first@3");
}

TEST_F(RoutineTest, WaitsResumeInTheRightFrame) {
  struct Case {
    float seconds;
    int resumeFrame;  // started after frame 1 (time 1/60)
  };
  // A wait of s resumes in the first frame whose time is at least start + s,
  // never in the frame it began.
  for (const Case c : {Case{0, 2}, Case{1.0f / 60.0f, 2}, Case{0.5f, 31}, Case{1.0f, 61}}) {
    // A harness of its own gives each case a fresh clock and frame count.
    Harness local;
    auto& s = local.Create("s").AddComponent<Stepper>();
    local.Frames(1);
    s.StartCoroutine(s.Seconds(c.seconds));
    // Stops one frame short of the expected one. For 0.5 s that is 1 + 29 = frame 30, where only
    // the first entry may be there; the next frame, 31, must add the second.
    local.Frames(c.resumeFrame - 2);
    EXPECT_EQ(s.log.size(), 1u) << "wait " << c.seconds << " resumed early";
    local.Frames(1);
    ASSERT_EQ(s.log.size(), 2u) << "wait " << c.seconds;
    EXPECT_EQ(s.log[1], "after@" + std::to_string(c.resumeFrame)) << "wait " << c.seconds;
  }
}

TEST_F(RoutineTest, NextFrameAndEndOfFrame) {
  h.Frames(1);
  stepper.StartCoroutine(stepper.Frames());
  h.Frames(1);
  // b in frame 2's step 5, c at the end of that same frame, d at the end of the next.
  EXPECT_EQ(stepper.log, (std::vector<std::string>{"a@1", "b@2", "c@2"}));
  h.Frames(1);
  EXPECT_EQ(stepper.log.back(), "d@3");
}

TEST_F(RoutineTest, DeactivationEndsARoutineButDisablingDoesNot) {
  stepper.StartCoroutine(stepper.Forever());
  h.Frames(2);
  // One step at the start and one in each of the two frames.
  EXPECT_EQ(stepper.ticks, 3);
  stepper.SetEnabled(false);
  h.Frames(2);
  EXPECT_EQ(stepper.ticks, 5) << "a disabled component's routines go on";
  // Off and on again with no frame between, so a routine that was merely paused would go on and
  // raise ticks above 5.
  stepper.gameObject().SetActive(false);
  stepper.gameObject().SetActive(true);
  h.Frames(2);
  EXPECT_EQ(stepper.ticks, 5) << "deactivation ended the routine";
  EXPECT_EQ(h.runtime().scheduler().routineCount(), 0u);
}

TEST_F(RoutineTest, DestroyAndSceneUnloadEndRoutines) {
  stepper.StartCoroutine(stepper.Forever());
  engine::Destroy(&stepper.gameObject());
  h.Frames(1);
  EXPECT_EQ(h.runtime().scheduler().routineCount(), 0u);

  auto& other = h.Create("t").AddComponent<Stepper>();
  other.StartCoroutine(other.Forever());
  h.runtime().ResetActiveScene();
  h.Frames(1);
  EXPECT_EQ(h.runtime().scheduler().routineCount(), 0u);
}

TEST_F(RoutineTest, DelayedCallsSurviveDeactivationAndEndWithTheComponent) {
  Probe::Register();
  auto& probe = h.Create("p").AddComponent<Probe>();
  probe.Invoke(&Probe::Bump, 0.5f);
  probe.gameObject().SetActive(false);
  h.Seconds(0.6f);
  EXPECT_EQ(probe.counter, 1);

  // This second call is still pending when its component is destroyed; it must lapse without an
  // error being logged.
  probe.Invoke(&Probe::Bump, 0.5f);
  engine::Ref<Probe> ref(&probe);
  engine::Destroy(&probe);
  h.Seconds(0.6f);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(h.log.At(engine::LogLevel::Error).empty());
}

TEST_F(RoutineTest, StopCoroutineEndsOnlyThatRoutine) {
  auto first = stepper.StartCoroutine(stepper.Forever());
  auto& other = h.Create("o").AddComponent<Stepper>();
  other.StartCoroutine(other.Forever());
  stepper.StopCoroutine(first);
  h.Frames(2);
  // The one tick is the step run inside StartCoroutine; the untouched routine has that step and
  // two frames, 3.
  EXPECT_EQ(stepper.ticks, 1);
  EXPECT_EQ(other.ticks, 3);
}

}  // namespace
}  // namespace vantor::testing
