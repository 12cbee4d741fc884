/*
 * Draws small scenes with SoftwarePainter, reads the frame back and compares its pixels with
 * results the tests work out by their own arithmetic. Small helpers build vertices, quads and a
 * four-colour texture; parameterised cases then run one test body over many shapes, texture
 * mappings, blends, turns and scales. The usual path is Clear, one or more draws, then Read, or
 * Finish with pixels() and CopyScaled for the scaled copy. Later tests change an image between
 * draws or pass bad indices and coordinates, so they depend on several draws going to one painter.
 */
#include "engine/render/software_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace vantor::testing {
namespace {

using engine::Image;
using engine::PaintVertex;
using engine::SoftwarePainter;

using Rgba = std::array<int, 4>;

Rgba Pixel(const Image& image, int x, int y) {
  const std::uint8_t* p = image.At(x, y);
  return {p[0], p[1], p[2], p[3]};
}

// Uses EXPECT because GoogleTest's ASSERT macros need a function that returns void; after a failed
// read the caller still gets an image and goes on with whatever is in it.
Image Read(SoftwarePainter& painter) {
  Image out;
  EXPECT_TRUE(painter.ReadPixels(out));
  return out;
}

PaintVertex Vertex(float x, float y, Rgba c = {255, 255, 255, 255}, float u = 0, float v = 0) {
  return {x,
          y,
          static_cast<std::uint8_t>(c[0]),
          static_cast<std::uint8_t>(c[1]),
          static_cast<std::uint8_t>(c[2]),
          static_cast<std::uint8_t>(c[3]),
          u,
          v};
}

/// A quad of corners in order around it, as two triangles sharing the 0-2 diagonal.
void Quad(SoftwarePainter& painter, const Image* image, const std::array<PaintVertex, 4>& corners) {
  const int indices[] = {0, 1, 2, 0, 2, 3};
  painter.DrawTriangles(image, corners.data(), 4, indices, 6);
}

/// An image of 2 x 2 texels: red, green on the top row; blue, white below.
Image Quadrants() {
  Image image(2, 2);
  image.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  return image;
}

/// Whether pixel centre (x + 0.5, y + 0.5) lies in the convex polygon (corners in order).
bool Inside(const std::vector<std::array<float, 2>>& poly, int x, int y) {
  // Compares the side of each edge on which the centre lies: the first edge sets the sign, and a
  // later edge with the other sign means outside. Either winding works, since no particular sign
  // is expected.
  const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
  int sign = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const auto& a = poly[i];
    const auto& b = poly[(i + 1) % poly.size()];
    const float cross = (b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0]);
    if (std::abs(cross) < 1e-3f) return false;  // on the boundary: either answer is right
    const int s = cross > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return true;
}

// Divides the cross product by the edge's length to get a true distance, and calls a centre within
// 0.001 pixel of an edge undecided. The distance is to the endless line through the edge, so a
// centre beyond the edge's ends may count too, which leaves a few more pixels out of the inside
// test.
bool OnBoundary(const std::vector<std::array<float, 2>>& poly, int x, int y) {
  const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
  for (size_t i = 0; i < poly.size(); ++i) {
    const auto& a = poly[i];
    const auto& b = poly[(i + 1) % poly.size()];
    const float len = std::hypot(b[0] - a[0], b[1] - a[1]);
    if (std::abs((b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0])) / len < 1e-3f) return true;
  }
  return false;
}

/// A test case's name for GoogleTest: spaces as underscores.
std::string CaseName(std::string name) {
  // GoogleTest takes letters, digits and underscores in a case name and wants the names of one
  // suite to differ. Spaces are the sole character replaced, so a name with a hyphen would be
  // refused.
  for (char& c : name)
    if (c == ' ') c = '_';
  return name;
}

struct ShapeCase {
  const char* name;
  std::vector<std::array<float, 2>> polygon;  // convex, drawn as a fan of triangles from corner 0
};

class Coverage : public ::testing::TestWithParam<ShapeCase> {};
// GoogleTest finds this by the argument's type, so it must live in the same namespace as the
// struct; without it, failures would print the case as raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

// Half-transparent white over black: a pixel blended twice (overlapping edges) or
// not at all (a crack between triangles) shows at once.
TEST_P(Coverage, EveryPixelCentreInsideIsBlendedExactlyOnce) {
  const ShapeCase& shape = GetParam();
  SoftwarePainter painter(64, 48);
  painter.Clear(engine::Color::Black());
  std::vector<PaintVertex> vertices;
  for (const auto& p : shape.polygon) vertices.push_back(Vertex(p[0], p[1], {255, 255, 255, 128}));
  std::vector<int> indices;
  // Corner 0 joins each following pair, so there are two triangles fewer than corners: a rectangle
  // yields 0 1 2 and 0 2 3.
  for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
  painter.DrawTriangles(nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                        static_cast<int>(indices.size()));
  const Image frame = Read(painter);
  int covered = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const Rgba p = Pixel(frame, x, y);
      // White at alpha 128 over black gives 255 x 128 / 255 = 128. A second blend would add 128 to
      // 128 x 127 / 255, about 192, so it cannot pass for a single one. This stands before the
      // boundary skip: whether such a pixel is filled is left open, but it still may not be filled
      // twice.
      ASSERT_TRUE(p[0] == 0 || p[0] == 128) << shape.name << " pixel " << x << ", " << y << " is " << p[0];
      ASSERT_EQ(p[3], 255);
      if (OnBoundary(shape.polygon, x, y)) continue;
      EXPECT_EQ(p[0] == 128, Inside(shape.polygon, x, y)) << shape.name << " pixel " << x << ", " << y;
      covered += p[0] == 128;
    }
  EXPECT_GT(covered, 0) << shape.name;
}

// The corners run anticlockwise on screen for rect and clockwise for rotated, so both windings are
// drawn. The sliver is less than one pixel wide along its whole length, as its short side measures
// 0.78.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Coverage,
    ::testing::Values(ShapeCase{"rect", {{10.3f, 5.2f}, {10.3f, 40.6f}, {50.7f, 40.6f}, {50.7f, 5.2f}}},
                      ShapeCase{"rotated", {{30.0f, 2.5f}, {55.2f, 20.0f}, {34.0f, 45.1f}, {8.7f, 27.3f}}},
                      ShapeCase{"hexagon fan", {{52, 24}, {42, 41.3f}, {22, 41.3f}, {12, 24}, {22, 6.7f}, {42, 6.7f}}},
                      ShapeCase{"off every edge", {{-20, -10}, {-20, 70}, {90, 70}, {90, -10}}},
                      ShapeCase{"sliver", {{3.1f, 1}, {60.9f, 46.8f}, {61.4f, 46.2f}}}),
    [](const auto& test) { return CaseName(test.param.name); });

// The two arrays order the lower corners differently: uvs go round the quad, as Quad needs them,
// while want goes row by row, as the probes do.
struct SamplingCase {
  const char* name;
  std::array<float, 8> uvs;  // per corner (top-left, top-right, bottom-right, bottom-left)
  std::array<Rgba, 4> want;  // top-left, top-right, bottom-left, bottom-right quadrants of the quad
};

class Sampling : public ::testing::TestWithParam<SamplingCase> {};
void PrintTo(const SamplingCase& c, std::ostream* out) { *out << c.name; }

TEST_P(Sampling, NearestTexelsFollowTheTextureCoordinates) {
  const SamplingCase& c = GetParam();
  const Image image = Quadrants();
  SoftwarePainter painter(40, 40);
  painter.Clear(engine::Color::Black());
  const auto& t = c.uvs;
  Quad(painter, &image,
       {Vertex(0, 0, {255, 255, 255, 255}, t[0], t[1]), Vertex(40, 0, {255, 255, 255, 255}, t[2], t[3]),
        Vertex(40, 40, {255, 255, 255, 255}, t[4], t[5]), Vertex(0, 40, {255, 255, 255, 255}, t[6], t[7])});
  const Image frame = Read(painter);
  const std::array<std::array<int, 2>, 4> probes{{{0, 0}, {39, 0}, {0, 39}, {39, 39}}};
  for (size_t i = 0; i < 4; ++i)
    for (int d : {0, 9, 19}) {
      // Walks from a frame corner towards the middle. In the upright case pixel 19 has its centre
      // at 19.5 / 40 x 2 = 0.975 texels and pixel 20 at 1.025, so the last step checks both sides
      // of the border between two texels.
      const int x = probes[i][0] == 0 ? d : 39 - d, y = probes[i][1] == 0 ? d : 39 - d;
      EXPECT_EQ(Pixel(frame, x, y), c.want[i]) << c.name << " at " << x << ", " << y;
    }
}

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

// Beyond the edges, u runs from -1 to 2: pixel 9 lands at -1 + 3 x 9.5 / 40 = -0.29, which shows
// the first texel when clamped but would show the second if the texture repeated. In the quarter
// turn the top-left corner maps to (0, 1), the texture's bottom left, hence blue first.
INSTANTIATE_TEST_SUITE_P(
    Orientations, Sampling,
    ::testing::Values(SamplingCase{"upright", {0, 0, 1, 0, 1, 1, 0, 1}, {kRed, kGreen, kBlue, kWhite}},
                      SamplingCase{"mirrored", {1, 0, 0, 0, 0, 1, 1, 1}, {kGreen, kRed, kWhite, kBlue}},
                      SamplingCase{"upside_down", {0, 1, 1, 1, 1, 0, 0, 0}, {kBlue, kWhite, kRed, kGreen}},
                      SamplingCase{"quarter_turn", {0, 1, 0, 0, 1, 0, 1, 1}, {kBlue, kRed, kWhite, kGreen}},
                      SamplingCase{"beyond_the_edges", {-1, -1, 2, -1, 2, 2, -1, 2}, {kRed, kGreen, kBlue, kWhite}}),
    [](const auto& test) { return CaseName(test.param.name); });

struct BlendCase {
  const char* name;
  Rgba texel;       // straight RGBA of the image
  Rgba tint;        // vertex colour
  Rgba background;  // what is drawn over (opaque)
};

class Blending : public ::testing::TestWithParam<BlendCase> {};
void PrintTo(const BlendCase& c, std::ostream* out) { *out << c.name; }

// out = src * a + dst * (1 - a), where src is texel x tint and a is their alphas' product.
TEST_P(Blending, TexelTimesTintOverTheBackground) {
  const BlendCase& c = GetParam();
  Image image(1, 1);
  image.rgba = {static_cast<std::uint8_t>(c.texel[0]), static_cast<std::uint8_t>(c.texel[1]),
                static_cast<std::uint8_t>(c.texel[2]), static_cast<std::uint8_t>(c.texel[3])};
  for (const bool textured : {true, false}) {
    // A plain quad has no texel to multiply, so it can match the expected value only where the
    // texel is opaque white. Half tint and coloured plain therefore run twice, the rest once.
    if (!textured && c.texel != kWhite) continue;
    SoftwarePainter painter(8, 8);
    painter.Clear({c.background[0] / 255.0f, c.background[1] / 255.0f, c.background[2] / 255.0f, 1});
    Quad(painter, textured ? &image : nullptr,
         {Vertex(0, 0, c.tint), Vertex(8, 0, c.tint, 1), Vertex(8, 8, c.tint, 1, 1), Vertex(0, 8, c.tint, 0, 1)});
    const Rgba got = Pixel(Read(painter), 4, 4);
    // For both halves, a = 128 / 255 x 128 / 255 = 0.252; its red source is 40 x 100 / 255 = 15.7,
    // so the result is 15.7 x 0.252 + 90 x 0.748 = 71.3.
    const double a = c.texel[3] / 255.0 * c.tint[3] / 255.0;
    for (int k = 0; k < 3; ++k) {
      const double src = c.texel[k] / 255.0 * c.tint[k];
      const double want = src * a + c.background[k] * (1 - a);
      EXPECT_NEAR(got[k], want, 2.0) << c.name << " channel " << k << (textured ? " textured" : " plain");
    }
    EXPECT_EQ(got[3], 255) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Blending,
    ::testing::Values(BlendCase{"opaque", {200, 100, 50, 255}, {255, 255, 255, 255}, {0, 0, 255, 255}},
                      BlendCase{"tinted", {200, 100, 50, 255}, {255, 128, 0, 255}, {0, 0, 255, 255}},
                      BlendCase{"clear texel", {200, 100, 50, 0}, {255, 255, 255, 255}, {10, 20, 30, 255}},
                      BlendCase{"half texel", {255, 0, 0, 128}, {255, 255, 255, 255}, {0, 0, 255, 255}},
                      BlendCase{"faint edge", {30, 200, 90, 3}, {255, 255, 255, 255}, {250, 10, 120, 255}},
                      BlendCase{"half tint", {255, 255, 255, 255}, {255, 255, 255, 128}, {0, 0, 0, 255}},
                      BlendCase{"both halves", {40, 220, 160, 128}, {100, 255, 200, 128}, {90, 60, 30, 255}},
                      BlendCase{"coloured plain", {255, 255, 255, 255}, {30, 160, 250, 200}, {200, 100, 0, 255}}),
    [](const auto& test) { return CaseName(test.param.name); });

struct TurnCase {
  const char* name;
  float degrees;
  Rgba tint;
  float uvLo, uvHi;    // texture coordinates along each side; beyond [0, 1] the edge texels repeat
  float half = 30.5f;  // half the quad's side in pixels (the image is 37 x 23 texels)
};

class TurnedSprite : public ::testing::TestWithParam<TurnCase> {};
void PrintTo(const TurnCase& c, std::ostream* out) { *out << c.name; }

// A quad, turned or upright, samples one texel per pixel near where the pixel
// centre maps to, and blends it by the same rule whether its neighbours are
// clear, opaque, partly clear or of one colour: an image of texel numbers first
// tells which texel each pixel took.
TEST_P(TurnedSprite, EachPixelBlendsTheTexelItSamples) {
  const TurnCase& c = GetParam();
  constexpr int kW = 37, kH = 23, kSize = 96;
  Image numbers(kW, kH), art(kW, kH);
  for (int i = 0; i < kW * kH; ++i) {
    // Numbers start at 1 because a cleared pixel decodes to 0, which then means outside the quad.
    const int id = i + 1, x = i % kW, y = i / kW;
    // Runs of clear, opaque, partly clear and one-colour texels, of two to six texels.
    const int run = (x + y) / (2 + y % 5), kind = (run + y / 2) % 5;
    // In row 0 the runs are two texels long: x = 0 and 1 are clear, 2 and 3 opaque, 4 to 7 partly
    // clear, 8 and 9 opaque in one colour. Partly clear alphas lie in 40 to 219, away from both
    // extremes.
    const std::uint8_t alpha = kind == 0                ? 0
                               : kind == 1 || kind == 4 ? 255
                                                        : static_cast<std::uint8_t>(40 + (i * 37) % 180);
    const int shade = kind == 4 ? run * 11 + y : i;  // one colour along the run
    // Spreads the number over the colour bytes, lowest first: the last texel, 851, becomes 83, 3,
    // 0, as 3 x 256 + 83 = 851.
    for (int k = 0; k < 3; ++k) numbers.rgba[i * 4 + k] = static_cast<std::uint8_t>(id >> (8 * k));
    numbers.rgba[i * 4 + 3] = 255;
    art.rgba[i * 4] = static_cast<std::uint8_t>(shade * 7);
    art.rgba[i * 4 + 1] = static_cast<std::uint8_t>(255 - shade * 3);
    art.rgba[i * 4 + 2] = static_cast<std::uint8_t>(shade * 13);
    art.rgba[i * 4 + 3] = alpha;
  }
  const float a = c.degrees * 3.14159265f / 180, cs = std::cos(a), sn = std::sin(a);
  const float centre = kSize / 2.0f, half = c.half;
  const float lx[4] = {-half, -half, half, half}, ly[4] = {half, -half, -half, half};
  const float us[4] = {c.uvLo, c.uvLo, c.uvHi, c.uvHi}, vs[4] = {c.uvHi, c.uvLo, c.uvLo, c.uvHi};
  // Turns the corners about the frame's centre, clockwise on screen because y points down: at 90
  // degrees the top-left corner moves to the top right. The corners stay within about 43.1 pixels
  // of the centre, inside the 48 available.
  const auto quad = [&](Rgba tint) {
    std::array<PaintVertex, 4> q;
    for (int i = 0; i < 4; ++i)
      q[i] = Vertex(centre + lx[i] * cs - ly[i] * sn, centre + lx[i] * sn + ly[i] * cs, tint, us[i], vs[i]);
    return q;
  };
  const auto background = [](int x, int y) { return Rgba{(x * 5) % 256, (y * 3) % 256, (x + y) % 256, 255}; };
  SoftwarePainter painter(kSize, kSize);
  // The numbers are opaque and drawn in white, so their bytes reach the frame unblended. This
  // frame has to be read before the backdrop covers it, since both passes use the one painter.
  painter.Clear(engine::Color::Black());
  Quad(painter, &numbers, quad(kWhite));
  const Image sampled = Read(painter);
  Image backdrop(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const Rgba b = background(x, y);
      for (int k = 0; k < 4; ++k) backdrop.rgba[(y * kSize + x) * 4 + k] = static_cast<std::uint8_t>(b[k]);
    }
  Quad(painter, &backdrop,
       {Vertex(0, 0), Vertex(kSize, 0, kWhite, 1), Vertex(kSize, kSize, kWhite, 1, 1), Vertex(0, kSize, kWhite, 0, 1)});
  // Has the same corners and texture coordinates as the first pass and an image of the same size,
  // so the texel numbers read there hold for this drawing.
  Quad(painter, &art, quad(c.tint));
  const Image frame = Read(painter);
  int drawn = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const Rgba n = Pixel(sampled, x, y);
      const int id = n[0] | n[1] << 8 | n[2] << 16;
      const Rgba got = Pixel(frame, x, y);
      if (id == 0) {
        ASSERT_EQ(got, background(x, y)) << c.name << " outside the quad at " << x << ", " << y;
        continue;
      }
      ++drawn;
      // A larger number would mean that texels had been mixed rather than picked; stopping here
      // also keeps tx and ty inside art.
      ASSERT_LE(id, kW * kH) << c.name;
      const int tx = (id - 1) % kW, ty = (id - 1) / kW;
      // Where the pixel centre lies on the quad, in texels (clamped to the image).
      const float dx = x + 0.5f - centre, dy = y + 0.5f - centre;
      // Undoes the turn, then scales to 0 to 1 along the sides. Upright at pixel 48, dx = 0.5
      // gives s = 31 / 61 = 0.508 and u = 18.8, which lies in texel 18.
      const float s = (dx * cs + dy * sn + half) / (2 * half), t = (-dx * sn + dy * cs + half) / (2 * half);
      const float u = (c.uvLo + s * (c.uvHi - c.uvLo)) * kW, v = (c.uvLo + t * (c.uvHi - c.uvLo)) * kH;
      // The centre of the nearest texel is at most 0.5 away; the other 0.1 is room for rounding at
      // texel borders. Clamping half a texel inside makes u = -14.8, from uvLo = -0.4, expect the
      // first column.
      EXPECT_NEAR(tx + 0.5f, std::clamp(u, 0.5f, kW - 0.5f), 0.6f) << c.name << " column at " << x << ", " << y;
      EXPECT_NEAR(ty + 0.5f, std::clamp(v, 0.5f, kH - 0.5f), 0.6f) << c.name << " row at " << x << ", " << y;
      const std::uint8_t* texel = art.At(tx, ty);
      const double alpha = texel[3] / 255.0 * c.tint[3] / 255.0;
      const Rgba b = background(x, y);
      for (int k = 0; k < 3; ++k) {
        const double want = texel[k] / 255.0 * c.tint[k] * alpha + b[k] * (1 - alpha);
        ASSERT_NEAR(got[k], want, 2.0) << c.name << " channel " << k << " at " << x << ", " << y;
      }
    }
  // The quad's area is 4 x half x half, so more than seven eighths of it must have been drawn; an
  // empty first pass would otherwise get through the loop.
  EXPECT_GT(drawn, 3.5f * half * half) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Angles, TurnedSprite,
    ::testing::Values(TurnCase{"upright", 0, kWhite, 0, 1}, TurnCase{"upright and mirrored", 0, kWhite, 1, 0},
                      TurnCase{"upright and shrunk", 0, kWhite, 0, 1, 13.2f},
                      TurnCase{"upright tinted and faded", 0, {200, 120, 255, 90}, 0, 1},
                      TurnCase{"upright beyond the edges", 0, kWhite, -0.4f, 1.3f},
                      TurnCase{"slight", 0.7f, kWhite, 0, 1}, TurnCase{"a sixth", 30, kWhite, 0, 1},
                      TurnCase{"diagonal", 45, kWhite, 0, 1}, TurnCase{"past a quarter", 97, kWhite, 0, 1},
                      TurnCase{"upside down", 181.5f, kWhite, 0, 1}, TurnCase{"most of a turn", 301, kWhite, 0, 1},
                      TurnCase{"tinted", 22, {255, 128, 40, 255}, 0, 1},
                      TurnCase{"faded", 250, {200, 255, 255, 90}, 0, 1},
                      TurnCase{"beyond the edges", 63, kWhite, -0.4f, 1.3f},
                      TurnCase{"beyond and tinted", 212, {90, 200, 255, 160}, -0.25f, 1.6f}),
    [](const auto& test) { return CaseName(test.param.name); });

// An odd width puts the centre of pixel 50 at 50.5 / 101, exactly half way, where red and blue are
// both 127.5. Pixel 0 is at 0.5 / 101, which leaves red near 254, hence the limit of 250.
TEST(SoftwarePainter, VertexColoursBlendAcrossATriangle) {
  SoftwarePainter painter(101, 10);
  painter.Clear(engine::Color::Black());
  constexpr Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  Quad(painter, nullptr, {Vertex(0, 0, red), Vertex(101, 0, blue), Vertex(101, 10, blue), Vertex(0, 10, red)});
  const Image frame = Read(painter);
  const Rgba left = Pixel(frame, 0, 5), mid = Pixel(frame, 50, 5), right = Pixel(frame, 100, 5);
  EXPECT_GE(left[0], 250);
  EXPECT_GE(right[2], 250);
  EXPECT_NEAR(mid[0], 128, 2);
  EXPECT_NEAR(mid[2], 128, 2);
  EXPECT_EQ(mid[1], 0);
}

TEST(SoftwarePainter, ChangedImagePixelsAreDrawnAnew) {
  Image image(1, 1);
  image.rgba = {255, 0, 0, 255};
  SoftwarePainter painter(4, 4);
  const auto draw = [&] {
    Quad(painter, &image,
         {Vertex(0, 0), Vertex(4, 0, kWhite, 1), Vertex(4, 4, kWhite, 1, 1), Vertex(0, 4, kWhite, 0, 1)});
    return Pixel(Read(painter), 1, 1);
  };
  EXPECT_EQ(draw(), kRed);
  image.rgba = {0, 255, 0, 255};
  ++image.version;
  EXPECT_EQ(draw(), kGreen);
  const auto id = image.id;
  const auto version = image.version;
  image = Quadrants();  // the same id and version at a new size
  // Puts back the old marks, so of id, version and size only the size differs. Pixel 1 then lies
  // at 1.5 / 4 x 2 = 0.75 texels, in the red one.
  image.id = id;
  image.version = version;
  EXPECT_EQ(draw(), kRed);
  image.width = 3;  // claims more pixels than it has: nothing drawn, nothing read out of bounds
  // Without the clear, red from the draw before would remain and look like a drawn quad. The image
  // now claims 3 x 2 x 4 = 24 bytes and holds 16.
  painter.Clear(engine::Color::Black());
  EXPECT_EQ(draw(), (Rgba{0, 0, 0, 255}));
}

// A quad that is not a parallelogram is two triangles, each with its own
// texture mapping: near corner 3 the texture's bottom-left texel shows.
TEST(SoftwarePainter, AQuadThatIsNoParallelogramMapsEachTriangleOnItsOwn) {
  const Image image = Quadrants();
  SoftwarePainter painter(40, 40);
  painter.Clear(engine::Color::Black());
  // Corner 3 is moved in from x = 0 to 20. In the second triangle, pixel (21, 38) gets v = 38.5 /
  // 40 = 0.96 and u = 0.11, the blue texel. The left side is at x = 19.25 on that row, so pixel 5
  // is outside.
  Quad(painter, &image,
       {Vertex(0, 0), Vertex(40, 0, kWhite, 1), Vertex(40, 40, kWhite, 1, 1), Vertex(20, 40, kWhite, 0, 1)});
  const Image frame = Read(painter);
  EXPECT_EQ(Pixel(frame, 21, 38), kBlue);
  EXPECT_EQ(Pixel(frame, 38, 37), kWhite);
  EXPECT_EQ(Pixel(frame, 5, 38), (Rgba{0, 0, 0, 255}));  // outside the quad
}

// The painter may draw later than asked; what it draws must still be the image as it was when drawn.
TEST(SoftwarePainter, AnImageChangedWithinAFrameKeepsWhatWasDrawnBefore) {
  Image image(1, 1);
  image.rgba = {255, 0, 0, 255};
  SoftwarePainter painter(8, 4);
  painter.Clear(engine::Color::Black());
  // Does not read back, unlike the lambda in ChangedImagePixelsAreDrawnAnew, so the first draw may
  // still be waiting when the image changes.
  const auto draw = [&](float x0, float x1) {
    Quad(painter, &image,
         {Vertex(x0, 0), Vertex(x1, 0, kWhite, 1), Vertex(x1, 4, kWhite, 1, 1), Vertex(x0, 4, kWhite, 0, 1)});
  };
  draw(0, 4);
  image.rgba = {0, 255, 0, 255};
  ++image.version;
  draw(4, 8);
  const Image frame = Read(painter);
  EXPECT_EQ(Pixel(frame, 1, 2), kRed);
  EXPECT_EQ(Pixel(frame, 6, 2), kGreen);
}

TEST(SoftwarePainter, BadGeometryDrawsNothingElse) {
  SoftwarePainter painter(16, 16);
  painter.Clear(engine::Color::Black());
  const float nan = std::numeric_limits<float>::quiet_NaN(), huge = 1e30f;
  const PaintVertex vertices[] = {Vertex(0, 0),         Vertex(16, 0),   Vertex(16, 16), Vertex(nan, 3),
                                  Vertex(-huge, -huge), Vertex(huge, 5), Vertex(5, 5),   Vertex(5, 5)};
  // Taken in threes: index 9 is past the eight vertices, -1 is before them, vertex 3 has the NaN,
  // and 6, 7, 6 is one point three times.
  const int bad[] = {0, 1, 9, -1, 1, 2, 0, 1, 3, 6, 7, 6};  // out of range, NaN, zero area
  painter.DrawTriangles(nullptr, vertices, 8, bad, 12);
  painter.DrawTriangles(nullptr, vertices, 8, bad, 2);  // too few indices for a triangle
  const Image frame = Read(painter);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(Pixel(frame, x, y), (Rgba{0, 0, 0, 255})) << x << ", " << y;

  const Image texture = Quadrants();
  const int enormous[] = {4, 5, 2};  // finite: drawn somehow, never outside the frame or the texture
  painter.DrawTriangles(&texture, vertices, 8, enormous, 3);
  // At row 16 the sloping sides are still at about x = -492 and 492, so the frame lies wholly
  // inside and whatever the draw before left is painted over.
  const PaintVertex big[] = {Vertex(-1000, -1000), Vertex(1000, -1000), Vertex(0, 1000)};
  const int all[] = {0, 1, 2};
  painter.DrawTriangles(nullptr, big, 3, all, 3);  // clipped to the frame, which it covers
  const Image covered = Read(painter);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(Pixel(covered, x, y), kWhite) << x << ", " << y;
}

// A column is (x + 0.5) x 6 / w rounded down, and a row likewise with 4 and h. For w = 4 that
// gives 0.75, 2.25, 3.75, 5.25, so columns 0, 2, 3, 5. A centre exactly on a border, as in half,
// goes to the pixel on the right or below.
struct ScaleCase {
  const char* name;
  int w, h;
  std::vector<int> columns, rows;  // the frame's column and row under each target pixel's centre
};

class ScaledCopy : public ::testing::TestWithParam<ScaleCase> {};
void PrintTo(const ScaleCase& c, std::ostream* out) { *out << c.name; }

// The frame of 6 x 4 pixels, each its own colour, scaled as a window shows it.
TEST_P(ScaledCopy, EachPixelTakesTheFramePixelUnderItsCentre) {
  const ScaleCase& c = GetParam();
  constexpr int kW = 6, kH = 4;
  Image texture(kW, kH);
  for (int i = 0; i < kW * kH; ++i) {
    const auto q = static_cast<std::uint8_t>(i * 10);
    texture.rgba[static_cast<size_t>(i) * 4] = q;
    texture.rgba[static_cast<size_t>(i) * 4 + 1] = static_cast<std::uint8_t>(255 - q);
    texture.rgba[static_cast<size_t>(i) * 4 + 2] = 7;
    texture.rgba[static_cast<size_t>(i) * 4 + 3] = 255;
  }
  SoftwarePainter painter(kW, kH);
  painter.Clear(engine::Color::Black());
  Quad(painter, &texture,
       {Vertex(0, 0, kWhite, 0, 0), Vertex(kW, 0, kWhite, 1, 0), Vertex(kW, kH, kWhite, 1, 1),
        Vertex(0, kH, kWhite, 0, 1)});
  painter.Finish();
  const std::uint32_t* frame = painter.pixels();
  for (int i = 1; i < kW * kH; ++i) ASSERT_NE(frame[i], frame[i - 1]);  // every pixel tells where it came from

  constexpr std::uint32_t kPadding = 0x12345678u;
  // Counted in pixels, not bytes, as the index y x pitch + x below shows.
  const int pitch = c.w + 3;  // rows of a locked texture may be longer than the picture
  std::vector<std::uint32_t> target(static_cast<size_t>(pitch) * c.h, kPadding);
  painter.CopyScaled(target.data(), pitch, c.w, c.h);
  ASSERT_EQ(c.columns.size(), static_cast<size_t>(c.w));
  ASSERT_EQ(c.rows.size(), static_cast<size_t>(c.h));
  for (int y = 0; y < c.h; ++y) {
    for (int x = 0; x < c.w; ++x)
      ASSERT_EQ(target[static_cast<size_t>(y) * pitch + x], frame[c.rows[y] * kW + c.columns[x]]) << x << ", " << y;
    for (int x = c.w; x < pitch; ++x) ASSERT_EQ(target[static_cast<size_t>(y) * pitch + x], kPadding);
  }
}

INSTANTIATE_TEST_SUITE_P(
    SoftwarePainter, ScaledCopy,
    ::testing::Values(ScaleCase{"same size", 6, 4, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3}},
                      ScaleCase{"two thirds wide", 4, 4, {0, 2, 3, 5}, {0, 1, 2, 3}},
                      ScaleCase{"half", 3, 2, {1, 3, 5}, {1, 3}},
                      ScaleCase{"twice", 12, 8, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}, {0, 0, 1, 1, 2, 2, 3, 3}},
                      ScaleCase{"one pixel", 1, 1, {3}, {2}}),
    [](const auto& test) { return CaseName(test.param.name); });

}  // namespace
}  // namespace vantor::testing
