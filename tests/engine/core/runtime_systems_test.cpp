/*
 * Checks how a Runtime finds its systems by type and which of several living runtimes is the
 * current one. Small System types are installed with AddSystem, looked up through GetSystem on one
 * runtime or CurrentSystem on the current one, and counted by the frames they are told of.
 */
#include "engine/core/runtime.h"
#include "engine/core/system.h"

#include <gtest/gtest.h>

#include <memory>

namespace vantor::testing {
namespace {

// Left open to derivation so that a look-up by base type has a derived system to find.
struct Counter : engine::System {
  int frames = 0;
  void BeginFrame(engine::Runtime&) override { ++frames; }
};
struct LoudCounter final : Counter {};
struct Other final : engine::System {};

TEST(RuntimeSystemsTest, ASystemIsFoundByItsTypeAndALaterInstallIsSeen) {
  engine::Runtime runtime;
  // Asked before the install on purpose: an answer of none that was kept would hide the Counters
  // added next.
  EXPECT_EQ(runtime.GetSystem<Counter>(), nullptr) << "asked before it exists";
  EXPECT_EQ(engine::Runtime::CurrentSystem<Counter>(), nullptr);

  // The derived system goes in first, so a search for exactly Counter would wrongly return the
  // plain one.
  auto& loud = runtime.AddSystem(std::make_unique<LoudCounter>());
  auto& plain = runtime.AddSystem(std::make_unique<Counter>());
  EXPECT_EQ(runtime.GetSystem<Counter>(), &loud) << "the first installed that is a Counter";
  EXPECT_EQ(runtime.GetSystem<LoudCounter>(), &loud);
  EXPECT_EQ(runtime.GetSystem<Other>(), nullptr);

  auto& other = runtime.AddSystem(std::make_unique<Other>());
  EXPECT_EQ(runtime.GetSystem<Other>(), &other) << "an answer of none is forgotten on the next install";
  EXPECT_EQ(engine::Runtime::CurrentSystem<Other>(), &other);

  runtime.Frame(1.0f / 60);
  EXPECT_EQ(loud.frames, 1);
  EXPECT_EQ(plain.frames, 1);
}

TEST(RuntimeSystemsTest, TheCurrentRuntimeIsTheLastMadeStillAliveWhateverTheOrderOfDestruction) {
  // Holds only if no runtime made earlier in the process is still alive.
  EXPECT_EQ(engine::Runtime::Current(), nullptr);
  auto first = std::make_unique<engine::Runtime>();
  auto& firstCounter = first->AddSystem(std::make_unique<Counter>());
  auto second = std::make_unique<engine::Runtime>();
  auto& secondCounter = second->AddSystem(std::make_unique<Counter>());
  auto third = std::make_unique<engine::Runtime>();
  EXPECT_EQ(engine::Runtime::Current(), third.get());
  // The third runtime has no systems, and the search does not fall back to the second one's
  // Counter.
  EXPECT_EQ(engine::Runtime::CurrentSystem<Counter>(), nullptr) << "the current runtime's systems only";

  third.reset();
  EXPECT_EQ(engine::Runtime::CurrentSystem<Counter>(), &secondCounter);
  auto fourth = std::make_unique<engine::Runtime>();
  second.reset();  // not the last one: the current one stays
  EXPECT_EQ(engine::Runtime::Current(), fourth.get());
  fourth.reset();
  EXPECT_EQ(engine::Runtime::Current(), first.get());
  EXPECT_EQ(engine::Runtime::CurrentSystem<Counter>(), &firstCounter);
  first.reset();
  EXPECT_EQ(engine::Runtime::Current(), nullptr);
}

}  // namespace
}  // namespace vantor::testing
