/*
 * Checks the static engine::Random by seeding it and then drawing from it. There is no instance to
 * hold the state, so InitState at the start of each test is what makes its draws repeatable.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using engine::Random;

TEST(RandomTest, IntegerRangeExcludesItsMaximumAndFloatRangeIncludesBothEnds) {
  Random::InitState(3);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = Random::Range(2, 6);
    ASSERT_GE(v, 2);
    ASSERT_LT(v, 6);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5}));
  EXPECT_EQ(Random::Range(4, 4), 4);
  // An empty or reversed integer range is no error: the first argument comes back, 5 here.
  EXPECT_EQ(Random::Range(5, 1), 5);
  EXPECT_EQ(Random::Range(-3, -2), -3);
  for (int i = 0; i < 2000; ++i) {
    const float f = Random::Range(-1.5f, 2.5f);
    ASSERT_GE(f, -1.5f);
    ASSERT_LE(f, 2.5f);
    const float u = Random::value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
  EXPECT_EQ(Random::Range(0.75f, 0.75f), 0.75f);
}

TEST(RandomTest, OneSeedGivesOneSequence) {
  auto draw = [] {
    std::vector<float> out;
    // Each element mixes both overloads, so a seed must fix float and integer draws alike.
    for (int i = 0; i < 16; ++i) out.push_back(Random::Range(0.0f, 100.0f) + static_cast<float>(Random::Range(0, 9)));
    return out;
  };
  Random::InitState(42);
  const auto a = draw();
  Random::InitState(42);
  EXPECT_EQ(draw(), a);
  Random::InitState(43);
  EXPECT_NE(draw(), a);
}

}  // namespace
