/*
 * Checks what an AnimationCurve returns between, on and outside its keys, and how one is read from
 * JSON. The table of cases evaluates three shared curves and an empty one; the file test reads
 * into a single curve through FieldCodec and evaluates it after each good input.
 */
#include "engine/anim/animation_curve.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct CurveCase {
  const char* name;
  AnimationCurve curve;
  float time;
  float expected;
};

class CurveEvaluation : public ::testing::TestWithParam<CurveCase> {};
void PrintTo(const CurveCase& c, std::ostream* out) { *out << c.name; }

TEST_P(CurveEvaluation, GivesTheValueAtTheTime) {
  const CurveCase& c = GetParam();
  EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-4f) << c.name;
}

// On the second segment, time 2 is halfway from (1, 10) to (3, 0), which gives 5.
const AnimationCurve kLinear = AnimationCurve::Linear({{0, 0}, {1, 10}, {3, 0}});
const AnimationCurve kSmooth = AnimationCurve::Smooth({{0, 0}, {1, 1}});
// A key is time, value, incoming slope, outgoing slope. Both values are 0, so the slopes of 2 make
// the whole shape: at 0.25 the Hermite weights are 0.140625 and -0.046875, giving 2 * 0.09375 =
// 0.1875, and at 0.5 they cancel to 0.
const AnimationCurve kTangents({{0, 0, 0, 2}, {1, 0, 2, 0}});

INSTANTIATE_TEST_SUITE_P(Keys, CurveEvaluation,
                         ::testing::Values(CurveCase{"linear between keys", kLinear, 0.25f, 2.5f},
                                           CurveCase{"linear second segment", kLinear, 2, 5},
                                           CurveCase{"linear on a key", kLinear, 1, 10},
                                           CurveCase{"before the first key holds it", kLinear, -1, 0},
                                           CurveCase{"after the last key holds it", kLinear, 9, 0},
                                           CurveCase{"smooth midpoint", kSmooth, 0.5f, 0.5f},
                                           CurveCase{"smooth eases in", kSmooth, 0.25f, 0.15625f},  // 3s^2 - 2s^3
                                           CurveCase{"explicit tangents", kTangents, 0.5f, 0.0f},
                                           CurveCase{"explicit tangents bulge", kTangents, 0.25f, 0.1875f},
                                           CurveCase{"no keys", AnimationCurve{}, 0.5f, 0}));

TEST(CurveFile, ReadsPlainListsModesAndRefusesBadKeys) {
  ReadContext ctx;
  AnimationCurve curve;
  FieldCodec<AnimationCurve>::Read(Json::parse(R"([[1, 4], [0, 2]])"), curve, ctx);
  EXPECT_NEAR(curve.Evaluate(0), 2, 1e-6f);  // keys are sorted by time
  EXPECT_NEAR(curve.Evaluate(1), 4, 1e-6f);
  // The same curve object is read again, so the new keys must replace the old: time 0.5 of 2 gives
  // 0.25.
  FieldCodec<AnimationCurve>::Read(Json::parse(R"({"mode": "Linear", "keys": [[0, 0], [2, 1]]})"), curve, ctx);
  EXPECT_NEAR(curve.Evaluate(0.5f), 0.25f, 1e-6f);
  // In turn: a key without a value, a value that is text, an unknown mode, a mode that is no
  // string, neither list nor object, and keys of four and two numbers mixed.
  for (const char* bad : {R"([[0]])", R"([[0, "a"]])", R"({"mode": "Bouncy", "keys": []})",
                          R"({"mode": 5, "keys": []})", R"(3)", R"([[0, 0, 1, 1], [1, 1]])"})
    EXPECT_THROW(FieldCodec<AnimationCurve>::Read(Json::parse(bad), curve, ctx), ContentError) << bad;
}

}  // namespace
}  // namespace engine
