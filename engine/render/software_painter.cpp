#include "engine/render/software_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <variant>

namespace engine {
namespace {

constexpr float kFixedOne = 65536.0f;  // texture coordinates and colours step in 16.16 fixed point
constexpr int kFixedShift = 16;
/// Textures not drawn for this many frames give their memory back.
constexpr std::uint64_t kTextureKeepFrames = 300;

/// x * f / 255, rounded, for x and f in 0..255.
inline std::uint32_t Mul255(std::uint32_t x, std::uint32_t f) {
  const std::uint32_t t = x * f + 128;
  return (t + (t >> 8)) >> 8;
}

/// Every channel of `p` times f / 255, rounded: two channels per multiply.
inline std::uint32_t ScalePixel(std::uint32_t p, std::uint32_t f) {
  std::uint32_t rb = (p & 0x00FF00FFu) * f + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  std::uint32_t ag = ((p >> 8) & 0x00FF00FFu) * f + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

/// A vertex colour as factors for premultiplied texels: its alpha, and each channel times alpha.
struct Tint {
  std::uint32_t a, r, g, b;
};

Tint TintOf(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  return {a, Mul255(r, a), Mul255(g, a), Mul255(b, a)};
}

inline std::uint32_t Modulate(std::uint32_t texel, const Tint& t) {
  return Mul255(texel >> 24, t.a) << 24 | Mul255((texel >> 16) & 0xFF, t.r) << 16 |
         Mul255((texel >> 8) & 0xFF, t.g) << 8 | Mul255(texel & 0xFF, t.b);
}

/// A premultiplied source pixel over the destination (whose alpha follows the same rule).
template <bool kTint>
inline void Put(std::uint32_t& dst, std::uint32_t src, const Tint& tint) {
  if constexpr (kTint) src = Modulate(src, tint);
  const std::uint32_t a = src >> 24;
  if (a == 255) dst = src;
  else if (a != 0) dst = src + ScalePixel(dst, 255 - a);
}

/// A premultiplied pixel over another; exact for clear and opaque sources too.
inline std::uint32_t Over(std::uint32_t src, std::uint32_t dst) { return src + ScalePixel(dst, 255 - (src >> 24)); }

// Two pixels at a time through the compilers' portable vector types (SSE2 on
// desktop, SIMD128 on the web), with the same rounding as Mul255 in every lane.
using Pixels2 = std::uint32_t __attribute__((vector_size(8)));
using Bytes8 = std::uint8_t __attribute__((vector_size(8)));
using Lanes8 = std::uint16_t __attribute__((vector_size(16)));

inline Lanes8 Widen(Pixels2 p) {
  Bytes8 b;
  std::memcpy(&b, &p, sizeof b);
  return __builtin_convertvector(b, Lanes8);
}
inline Pixels2 Narrow(Lanes8 l) {
  const Bytes8 b = __builtin_convertvector(l, Bytes8);
  Pixels2 p;
  std::memcpy(&p, &b, sizeof p);
  return p;
}
/// A tint as factors for the bytes of two ARGB8888 pixels in memory (b, g, r, a).
inline Lanes8 TintLanes(const Tint& t) {
  const auto b = static_cast<std::uint16_t>(t.b), g = static_cast<std::uint16_t>(t.g),
             r = static_cast<std::uint16_t>(t.r), a = static_cast<std::uint16_t>(t.a);
  return Lanes8{b, g, r, a, b, g, r, a};
}

inline Lanes8 Mul255(Lanes8 x, Lanes8 f) {
  const Lanes8 t = x * f + 128;
  return (t + (t >> 8)) >> 8;
}

/// Two texels (tinted when kTint) over two destination pixels.
template <bool kTint>
inline Pixels2 Over2(Pixels2 texels, Pixels2 dst, Lanes8 tint) {
  Lanes8 src = Widen(texels);
  if constexpr (kTint) src = Mul255(src, tint);
  const Lanes8 alpha = __builtin_shufflevector(src, src, 3, 3, 3, 3, 7, 7, 7, 7);
  return Narrow(src + Mul255(Widen(dst), 255 - alpha));
}

/// Texels columns[from..to) of `row` over dst[from..to).
template <bool kTint>
inline void BlendRun(std::uint32_t* dst, const std::uint32_t* row, const std::int32_t* columns, int from, int to,
                     const Tint& tint, Lanes8 tint8) {
  int j = from;
  for (; j + 2 <= to; j += 2) {
    const Pixels2 texels{row[columns[j]], row[columns[j + 1]]};
    Pixels2 d;
    std::memcpy(&d, dst + j, sizeof d);
    d = Over2<kTint>(texels, d, tint8);
    std::memcpy(dst + j, &d, sizeof d);
  }
  if (j < to) {
    std::uint32_t texel = row[columns[j]];
    if constexpr (kTint) texel = Modulate(texel, tint);
    dst[j] = Over(texel, dst[j]);
  }
}

inline int ClampIndex(std::int64_t q, int hi) { return static_cast<int>(q < 0 ? 0 : q > hi ? hi : q); }

/// Opaque texels repeating at least this often make a run of one colour (filled, not copied).
constexpr int kOneColourRun = 4;

/// A one-colour premultiplied pixel over dst[from..to): filled when opaque,
/// nothing when clear, blended otherwise.
inline void PaintColour(std::uint32_t* dst, int from, int to, std::uint32_t colour) {
  if (colour >> 24 == 255) {
    std::fill(dst + from, dst + to, colour);
    return;
  }
  if (colour >> 24 == 0) return;
  const std::uint32_t inverse = (255 - (colour >> 24)) * 0x01010101u;
  const Lanes8 src = Widen(Pixels2{colour, colour}), factor = Widen(Pixels2{inverse, inverse});
  int j = from;
  for (; j + 2 <= to; j += 2) {
    Pixels2 d;
    std::memcpy(&d, dst + j, sizeof d);
    d = Narrow(src + Mul255(Widen(d), factor));
    std::memcpy(dst + j, &d, sizeof d);
  }
  if (j < to) dst[j] = Over(colour, dst[j]);
}

/// Opaque texels columns[from..to) of `row` copied to dst[from..to).
inline void CopyRun(std::uint32_t* dst, const std::uint32_t* row, const std::int32_t* columns, int from, int to) {
  int j = from;
  for (; j + 4 <= to; j += 4) {
    const std::uint32_t a = row[columns[j]], b = row[columns[j + 1]], c = row[columns[j + 2]], d = row[columns[j + 3]];
    dst[j] = a;
    dst[j + 1] = b;
    dst[j + 2] = c;
    dst[j + 3] = d;
  }
  for (; j < to; ++j) dst[j] = row[columns[j]];
}

/// Narrows [lo, hi) to steps i at which q + i * dq lies in [0, limit), leaving
/// out at most a step or two at either end that do (the caller clamps those).
/// `inverse` is 1 / dq (0 when dq is 0).
inline void InsideSteps(std::int64_t q, std::int64_t dq, double inverse, std::int64_t limit, int& lo, int& hi) {
  const auto inside = [&](int i) {
    const std::int64_t at = q + dq * i;
    return at >= 0 && at < limit;
  };
  if (dq != 0) {
    // Where the line crosses 0 and the limit, found in floating point and then checked exactly.
    const double a = static_cast<double>(-q) * inverse, b = static_cast<double>(limit - q) * inverse;
    const double first = std::ceil(std::min(a, b)) + 1, past = std::floor(std::max(a, b)) - 1;
    if (first > lo) lo = first < hi ? static_cast<int>(first) : hi;
    if (past < hi) hi = past > lo ? static_cast<int>(past) : lo;
  }
  while (lo < hi && !inside(lo)) ++lo;
  while (hi > lo && !inside(hi - 1)) --hi;
}

/// Texture coordinates (16.16 texels) at a span's first pixel and their steps per pixel.
struct TexelWalk {
  std::int64_t u, v, du, dv;
  double inverseDu, inverseDv;  // 1 / du and 1 / dv, or 0
};

/// A span of one texture and one colour, in any direction across the texture.
template <bool kTint>
void TexturedSpan(std::uint32_t* dst, int n, const std::uint32_t* texels, int tw, int th, const TexelWalk& walk,
                  const Tint& tint) {
  const int maxX = tw - 1, maxY = th - 1;
  const std::int64_t u = walk.u, v = walk.v, du = walk.du, dv = walk.dv;
  // The pixels whose texel lies inside the texture need no clamping.
  int lo = 0, hi = n;
  InsideSteps(u, du, walk.inverseDu, static_cast<std::int64_t>(tw) << kFixedShift, lo, hi);
  InsideSteps(v, dv, walk.inverseDv, static_cast<std::int64_t>(th) << kFixedShift, lo, hi);
  if (lo >= hi) lo = hi = n;
  const auto clamped = [&](int from, int to) {
    for (int i = from; i < to; ++i) {
      const std::int64_t ui = u + du * i, vi = v + dv * i;
      const size_t at =
          static_cast<size_t>(ClampIndex(vi >> kFixedShift, maxY)) * tw + ClampIndex(ui >> kFixedShift, maxX);
      Put<kTint>(dst[i], texels[at], tint);
    }
  };
  clamped(0, lo);
  const Lanes8 tint8 = TintLanes(tint);
  std::int64_t ui = u + du * lo, vi = v + dv * lo;
  const auto texel = [&] {
    const std::uint32_t t =
        texels[static_cast<size_t>(vi >> kFixedShift) * tw + static_cast<size_t>(ui >> kFixedShift)];
    ui += du;
    vi += dv;
    return t;
  };
  int i = lo;
  for (; i + 2 <= hi; i += 2) {
    const Pixels2 pair{texel(), texel()};
    if ((pair[0] | pair[1]) == 0) continue;  // clear: nothing to draw
    if (!kTint && (pair[0] & pair[1]) >> 24 == 255) {
      dst[i] = pair[0];
      dst[i + 1] = pair[1];
      continue;
    }
    Pixels2 d;
    std::memcpy(&d, dst + i, sizeof d);
    d = Over2<kTint>(pair, d, tint8);
    std::memcpy(dst + i, &d, sizeof d);
  }
  clamped(i, n);
}

/// A triangle edge from its upper to its lower end. Every triangle sharing the
/// edge computes exactly the same crossings, so shared edges neither gap nor overlap.
struct Edge {
  float x = 0, y = 0, yEnd = 0, slope = 0;
  Edge() = default;
  Edge(const PaintVertex& p, const PaintVertex& q) {
    const PaintVertex& top = p.y <= q.y ? p : q;
    const PaintVertex& bottom = p.y <= q.y ? q : p;
    x = top.x;
    y = top.y;
    yEnd = bottom.y;
    slope = bottom.y > top.y ? (bottom.x - top.x) / (bottom.y - top.y) : 0;
  }
  /// Whether it crosses the row at `py` (its upper end counts, its lower end not).
  bool Crosses(float py) const { return py >= y && py < yEnd; }
  /// Where it crosses the row at `py`.
  float At(float py) const { return x + (py - y) * slope; }
};

/// q limited to [lo, hi]; NaN gives lo.
inline float Saturate(float q, float lo, float hi) { return q > lo ? (q < hi ? q : hi) : lo; }

/// 16.16 fixed point, floored; limited to 2^40 so that steps across a whole frame cannot overflow.
inline std::int64_t Fixed(float value) {
  constexpr float kLimit = 1099511627776.0f;
  const float q = Saturate(value * kFixedOne, -kLimit, kLimit);
  const auto whole = static_cast<std::int64_t>(q);
  return whole - (q < static_cast<float>(whole) ? 1 : 0);
}

inline int PixelBound(float coordinate, int limit) {
  return static_cast<int>(Saturate(std::ceil(coordinate - 0.5f), 0.0f, static_cast<float>(limit)));
}

/// A texture's texels and the runs of each of its rows.
struct TexelRows {
  const std::uint32_t* texels;
  const TexelRun* runs;
  const std::int32_t* rowRuns;  // the runs of row y are [rowRuns[y], rowRuns[y + 1])
  int width, height;
};

/// Rows of a textured rectangle. `columns` maps each pixel of a row to its texel
/// column; when it never decreases, `firstPixel` (indexed from columns[0]) gives
/// where each texel column starts, so the texture row's runs are filled, copied
/// or blended whole and its clear texels never visited.
template <bool kTint>
void RectRows(std::uint32_t* dst, int stride, int rows, int n, const TexelRows& texture, std::int64_t v,
              std::int64_t dv, const std::int32_t* columns, const std::int32_t* firstPixel, bool increasing,
              const Tint& tint) {
  using Run = TexelRun;
  const std::int32_t firstColumn = columns[0], pastLast = columns[n - 1] + 1;
  const Lanes8 tint8 = TintLanes(tint);
  for (int y = 0; y < rows; ++y, dst += stride, v += dv) {
    const int ty = ClampIndex(v >> kFixedShift, texture.height - 1);
    const std::uint32_t* row = texture.texels + static_cast<size_t>(ty) * texture.width;
    if (!increasing) {
      for (int i = 0; i < n; ++i) Put<kTint>(dst[i], row[columns[i]], tint);
      continue;
    }
    const Run* run = texture.runs + texture.rowRuns[ty];
    const Run* const last = texture.runs + texture.rowRuns[ty + 1];
    for (; run != last; ++run) {
      if (run->end <= firstColumn) continue;
      if (run->begin >= pastLast) break;
      const int from = firstPixel[std::max(run->begin, firstColumn) - firstColumn];
      const int to = firstPixel[std::min(run->end, pastLast) - firstColumn];
      if (from >= to) continue;  // a run narrower than a pixel's step
      if (run->kind == Run::kOneColour) {
        std::uint32_t colour = row[run->begin];
        if constexpr (kTint) colour = Modulate(colour, tint);
        PaintColour(dst, from, to, colour);
      } else if (run->kind == Run::kOpaque && !kTint) {
        CopyRun(dst, row, columns, from, to);
      } else {
        BlendRun<kTint>(dst, row, columns, from, to, tint, tint8);
      }
    }
  }
}

/// The gradient of an attribute over a triangle from its values at the three corners.
struct Plane {
  float at0, dx, dy;
  float At(float ox, float oy) const { return at0 + dx * ox + dy * oy; }
};

}  // namespace

/// A rectangle made ready to draw: its pixels, its texel columns (in the
/// painter's column store) and its colour.
struct SoftwarePainter::RectJob {
  const Texture* texture = nullptr;  // none: one solid colour
  int xs = 0, n = 0, ys = 0, rows = 0;
  Tint tint{};
  std::int64_t v0 = 0, dv = 0;
  size_t columnsAt = 0, firstPixelAt = 0;
  bool increasing = false, white = false;
};

/// A triangle, or a parallelogram of one colour, made ready to draw: its
/// edges and the gradients over it.
struct SoftwarePainter::PolygonJob {
  const Texture* texture = nullptr;
  int rowStart = 0, rowEnd = 0;
  float x0 = 0, y0 = 0;  // where the gradients start
  Edge edges[4];
  int edgeCount = 0;
  Plane pu{}, pv{}, pr{}, pg{}, pb{}, pa{};
  Tint tint{};
  std::int64_t du = 0, dv = 0;
  double inverseDu = 0, inverseDv = 0;  // 1 / du and 1 / dv, or 0
  bool flat = false, white = false;
};

struct SoftwarePainter::Job : std::variant<RectJob, PolygonJob> {
  using variant::variant;
};

SoftwarePainter::SoftwarePainter(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<size_t>(width_) * height_, 0xFF000000u) {}

SoftwarePainter::~SoftwarePainter() = default;

void SoftwarePainter::Clear(const Color& color) {
  const auto channel = [](float c) { return static_cast<std::uint32_t>(mathf::Clamp01(c) * 255.0f + 0.5f); };
  clearColour_ = 0xFF000000u | channel(color.r) << 16 | channel(color.g) << 8 | channel(color.b);
  clearPending_ = true;
  jobs_.clear();  // drawn over by the clear anyway
  columns_.clear();
  firstPixel_.clear();
  ++frame_;
  ++batch_;
  for (auto it = textures_.begin(); it != textures_.end();)
    it = it->second.lastUse + kTextureKeepFrames < frame_ ? textures_.erase(it) : std::next(it);
}

void SoftwarePainter::Finish() {
  if (!clearPending_ && jobs_.empty()) return;
  for (int top = 0; top < height_; top += kBandRows) {
    const int bottom = std::min(height_, top + kBandRows);
    if (clearPending_)
      std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(top) * width_,
                pixels_.begin() + static_cast<std::ptrdiff_t>(bottom) * width_, clearColour_);
    for (const Job& job : jobs_) std::visit([&](const auto& j) { DrawRows(j, top, bottom); }, job);
  }
  clearPending_ = false;
  jobs_.clear();
  columns_.clear();
  firstPixel_.clear();
  ++batch_;
}

const SoftwarePainter::Texture* SoftwarePainter::TextureOf(const Image& image) {
  const size_t count = static_cast<size_t>(std::max(0, image.width)) * static_cast<size_t>(std::max(0, image.height));
  if (count == 0 || image.rgba.size() < count * 4) return nullptr;
  auto found = textures_.find(image.id);
  if (found != textures_.end()) {
    Texture& t = found->second;
    if (t.version == image.version && t.width == image.width && t.height == image.height) {
      t.lastUse = frame_;
      t.batch = batch_;
      return &t;
    }
    if (t.batch == batch_) Finish();  // what was drawn with the old pixels keeps them
  }
  Texture& t = textures_[image.id];
  t.lastUse = frame_;
  t.batch = batch_;
  t.width = image.width;
  t.height = image.height;
  t.version = image.version;
  t.texels.resize(count);
  const std::uint8_t* p = image.rgba.data();
  for (size_t i = 0; i < count; ++i, p += 4) {
    const std::uint32_t a = p[3];
    t.texels[i] = a << 24 | Mul255(p[0], a) << 16 | Mul255(p[1], a) << 8 | Mul255(p[2], a);
  }
  BuildRuns(t);
  return &t;
}

void SoftwarePainter::BuildRuns(Texture& t) {
  using Run = TexelRun;
  const auto kind = [](std::uint32_t texel) {
    return (texel >> 24) == 0 ? -1 : (texel >> 24) == 255 ? Run::kOpaque : Run::kPartial;
  };
  t.runs.clear();
  t.rowRuns.assign(1, 0);
  for (int y = 0; y < t.height; ++y) {
    const std::uint32_t* texels = t.texels.data() + static_cast<size_t>(y) * t.width;
    const int width = t.width;
    // How many texels from x on repeat texel x.
    const auto repeats = [&](int x) {
      int k = x + 1;
      while (k < width && texels[k] == texels[x]) ++k;
      return k - x;
    };
    const auto oneColour = [&](int x) { return kind(texels[x]) == Run::kOpaque && repeats(x) >= kOneColourRun; };
    for (int x = 0; x < width;) {
      const int k = kind(texels[x]);
      int end = x + 1;
      if (oneColour(x)) {
        end = x + repeats(x);
        t.runs.push_back({x, end, Run::kOneColour});
      } else {
        // Like texels up to the next change of kind or, among opaque ones, the next run of one colour.
        while (end < width && kind(texels[end]) == k && !oneColour(end)) ++end;
        if (k >= 0) t.runs.push_back({x, end, static_cast<std::uint8_t>(k)});
      }
      x = end;
    }
    t.rowRuns.push_back(static_cast<std::int32_t>(t.runs.size()));
  }
}

void SoftwarePainter::DrawTriangles(const Image* image, const PaintVertex* vertices, int vertexCount,
                                    const int* indices, int indexCount) {
  if (!vertices || !indices || vertexCount <= 0) return;
  const Texture* texture = image ? TextureOf(*image) : nullptr;
  if (image && !texture) return;
  const auto valid = [vertexCount](int i) { return i >= 0 && i < vertexCount; };
  for (int i = 0; i + 2 < indexCount; i += 3) {
    const int* t = indices + i;
    if (!valid(t[0]) || !valid(t[1]) || !valid(t[2])) continue;
    // Two triangles sharing a diagonal (0 1 2, 0 2 3) may be one rectangle.
    if (i + 5 < indexCount && t[3] == t[0] && t[4] == t[2] && valid(t[5])) {
      const PaintVertex* const quad[4] = {&vertices[t[0]], &vertices[t[1]], &vertices[t[2]], &vertices[t[5]]};
      if (AddRect(quad, texture) || AddPolygon(quad, 4, texture)) {
        i += 3;
        continue;
      }
    }
    const PaintVertex* const triangle[3] = {&vertices[t[0]], &vertices[t[1]], &vertices[t[2]]};
    AddPolygon(triangle, 3, texture);
  }
}

bool SoftwarePainter::AddRect(const PaintVertex* const q[4], const Texture* texture) {
  for (int k = 1; k < 4; ++k)
    if (q[k]->r != q[0]->r || q[k]->g != q[0]->g || q[k]->b != q[0]->b || q[k]->a != q[0]->a) return false;
  for (int k = 0; k < 4; ++k)
    if (!std::isfinite(q[k]->x) || !std::isfinite(q[k]->y)) return false;
  // Either edge 0-1 is upright (and 1-2 level) or it is level (and 1-2 upright).
  const bool uprightFirst = q[0]->x == q[1]->x && q[1]->y == q[2]->y && q[2]->x == q[3]->x && q[3]->y == q[0]->y;
  const bool levelFirst = q[0]->y == q[1]->y && q[1]->x == q[2]->x && q[2]->y == q[3]->y && q[3]->x == q[0]->x;
  if (!uprightFirst && !levelFirst) return false;
  // The corners at either end of the upright edges and of the level ones.
  const PaintVertex& a = *q[0];
  const PaintVertex& c = *q[2];
  const PaintVertex& up = uprightFirst ? *q[1] : *q[3];    // shares a's x
  const PaintVertex& side = uprightFirst ? *q[3] : *q[1];  // shares a's y
  if (texture && (up.u != a.u || c.u != side.u || up.v != c.v || side.v != a.v)) return false;
  const bool aLeft = a.x <= c.x, aTop = a.y <= c.y;
  const float xL = aLeft ? a.x : c.x, xR = aLeft ? c.x : a.x, yT = aTop ? a.y : c.y, yB = aTop ? c.y : a.y;
  RectJob job;
  job.xs = PixelBound(xL, width_);
  job.ys = PixelBound(yT, height_);
  job.n = PixelBound(xR, width_) - job.xs;
  job.rows = PixelBound(yB, height_) - job.ys;
  if (job.n <= 0 || job.rows <= 0) return true;
  job.tint = TintOf(a.r, a.g, a.b, a.a);
  job.white = job.tint.a == 255 && job.tint.r == 255 && job.tint.g == 255 && job.tint.b == 255;
  job.texture = texture;
  if (!texture) {
    if (job.tint.a != 0) jobs_.emplace_back(job);
    return true;
  }
  const int n = job.n;
  const float tw = static_cast<float>(texture->width), th = static_cast<float>(texture->height);
  const float uL = (aLeft ? a.u : c.u) * tw, uR = (aLeft ? c.u : a.u) * tw;
  const float vT = (aTop ? a.v : c.v) * th, vB = (aTop ? c.v : a.v) * th;
  const float dudx = (uR - uL) / (xR - xL), dvdy = (vB - vT) / (yB - yT);
  const std::int64_t u0 = Fixed(uL + (static_cast<float>(job.xs) + 0.5f - xL) * dudx), du = Fixed(dudx);
  job.v0 = Fixed(vT + (static_cast<float>(job.ys) + 0.5f - yT) * dvdy);
  job.dv = Fixed(dvdy);
  job.columnsAt = columns_.size();
  std::int64_t u = u0;
  for (int i = 0; i < n; ++i, u += du) columns_.push_back(ClampIndex(u >> kFixedShift, texture->width - 1));
  const std::int32_t* columns = columns_.data() + job.columnsAt;
  job.increasing = du >= 0;
  job.firstPixelAt = firstPixel_.size();
  if (job.increasing) {
    const std::int32_t first = columns[0], last = columns[n - 1];
    int i = 0;
    for (std::int32_t tx = first; tx <= last + 1; ++tx) {
      while (i < n && columns[i] < tx) ++i;
      firstPixel_.push_back(i);
    }
  }
  jobs_.emplace_back(job);
  return true;
}

void SoftwarePainter::DrawRows(const RectJob& job, int top, int bottom) {
  const int from = std::max(top, job.ys), to = std::min(bottom, job.ys + job.rows);
  if (from >= to) return;
  std::uint32_t* dst = pixels_.data() + static_cast<size_t>(from) * width_ + job.xs;
  const int rows = to - from, n = job.n;
  if (!job.texture) {
    const std::uint32_t solid = Modulate(0xFFFFFFFFu, job.tint);
    for (int y = 0; y < rows; ++y, dst += width_) PaintColour(dst, 0, n, solid);
    return;
  }
  const Texture& t = *job.texture;
  const TexelRows texture{t.texels.data(), t.runs.data(), t.rowRuns.data(), t.width, t.height};
  const std::int64_t v = job.v0 + job.dv * (from - job.ys);
  const std::int32_t* columns = columns_.data() + job.columnsAt;
  const std::int32_t* firstPixel = firstPixel_.data() + job.firstPixelAt;
  const auto draw = [&](auto tinted) {
    RectRows<decltype(tinted)::value>(dst, width_, rows, n, texture, v, job.dv, columns, firstPixel, job.increasing,
                                      job.tint);
  };
  if (job.white) draw(std::false_type{});
  else draw(std::true_type{});
}

bool SoftwarePainter::AddPolygon(const PaintVertex* const corners[], int count, const Texture* texture) {
  const PaintVertex& o = *corners[0];
  const PaintVertex& p = *corners[1];
  const PaintVertex& q = *corners[2];
  const auto sameColour = [](const PaintVertex& a, const PaintVertex& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  };
  const bool flat = sameColour(o, p) && sameColour(o, q) && (count < 4 || sameColour(o, *corners[3]));
  if (count == 4 && !flat) return false;
  for (int k = 0; k < count; ++k)
    if (!std::isfinite(corners[k]->x) || !std::isfinite(corners[k]->y)) return count == 3;  // nothing to draw
  const float ex1 = p.x - o.x, ey1 = p.y - o.y, ex2 = q.x - o.x, ey2 = q.y - o.y;
  const float det = ex1 * ey2 - ex2 * ey1;
  if (det == 0) return count == 3;
  const auto plane = [&](float q0, float q1, float q2) {
    return Plane{q0, ((q1 - q0) * ey2 - (q2 - q0) * ey1) / det, ((q2 - q0) * ex1 - (q1 - q0) * ex2) / det};
  };
  const float tw = texture ? static_cast<float>(texture->width) : 1,
              th = texture ? static_cast<float>(texture->height) : 1;
  PolygonJob job;
  job.texture = texture;
  job.x0 = o.x;
  job.y0 = o.y;
  job.pu = plane(o.u * tw, p.u * tw, q.u * tw);
  job.pv = plane(o.v * th, p.v * th, q.v * th);
  if (count == 4) {
    // One job only when the fourth corner closes a convex parallelogram with the same gradients.
    const PaintVertex& r = *corners[3];
    const float fx = r.x - o.x, fy = r.y - o.y;
    const auto cross = [](float ax, float ay, float bx, float by) { return ax * by - ay * bx; };
    const float turns[4] = {cross(ex1, ey1, q.x - p.x, q.y - p.y), cross(q.x - p.x, q.y - p.y, r.x - q.x, r.y - q.y),
                            cross(r.x - q.x, r.y - q.y, -fx, -fy), cross(-fx, -fy, ex1, ey1)};
    for (const float turn : turns)
      if (!(turn * det > 0)) return false;
    const float tolerance = 1e-3f;
    if (std::abs(job.pu.At(fx, fy) - r.u * tw) > tolerance * tw ||
        std::abs(job.pv.At(fx, fy) - r.v * th) > tolerance * th)
      return false;
  }
  float top = o.y, bottom = o.y;
  for (int k = 0; k < count; ++k) {
    job.edges[k] = Edge(*corners[k], *corners[(k + 1) % count]);
    top = std::min(top, corners[k]->y);
    bottom = std::max(bottom, corners[k]->y);
  }
  job.edgeCount = count;
  job.rowStart = PixelBound(top, height_);
  job.rowEnd = PixelBound(bottom, height_);
  if (job.rowStart >= job.rowEnd) return true;
  job.pr = plane(o.r, p.r, q.r);
  job.pg = plane(o.g, p.g, q.g);
  job.pb = plane(o.b, p.b, q.b);
  job.pa = plane(o.a, p.a, q.a);
  job.tint = TintOf(o.r, o.g, o.b, o.a);
  job.du = Fixed(job.pu.dx);
  job.dv = Fixed(job.pv.dx);
  job.inverseDu = job.du != 0 ? 1.0 / static_cast<double>(job.du) : 0;
  job.inverseDv = job.dv != 0 ? 1.0 / static_cast<double>(job.dv) : 0;
  job.flat = flat;
  job.white = job.tint.a == 255 && job.tint.r == 255 && job.tint.g == 255 && job.tint.b == 255;
  jobs_.emplace_back(job);
  return true;
}

void SoftwarePainter::DrawRows(const PolygonJob& job, int top, int bottom) {
  const Texture* texture = job.texture;
  const std::uint32_t solid = Modulate(0xFFFFFFFFu, job.tint);
  const int from = std::max(top, job.rowStart), to = std::min(bottom, job.rowEnd);
  for (int y = from; y < to; ++y) {
    const float py = static_cast<float>(y) + 0.5f;
    // A convex outline crosses each of its rows twice.
    float left = std::numeric_limits<float>::infinity(), right = -left;
    for (int k = 0; k < job.edgeCount; ++k)
      if (job.edges[k].Crosses(py)) {
        const float x = job.edges[k].At(py);
        left = std::min(left, x);
        right = std::max(right, x);
      }
    if (!(left < right)) continue;
    const int xStart = PixelBound(left, width_), xEnd = PixelBound(right, width_);
    const int n = xEnd - xStart;
    if (n <= 0) continue;
    std::uint32_t* dst = pixels_.data() + static_cast<size_t>(y) * width_ + xStart;
    const float ox = static_cast<float>(xStart) + 0.5f - job.x0, oy = py - job.y0;
    if (job.flat && !texture) {
      PaintColour(dst, 0, n, solid);
      continue;
    }
    if (job.flat) {
      const std::int64_t u = Fixed(job.pu.At(ox, oy)), vv = Fixed(job.pv.At(ox, oy));
      const std::uint32_t* texels = texture->texels.data();
      const TexelWalk walk{u, vv, job.du, job.dv, job.inverseDu, job.inverseDv};
      if (job.white) TexturedSpan<false>(dst, n, texels, texture->width, texture->height, walk, job.tint);
      else TexturedSpan<true>(dst, n, texels, texture->width, texture->height, walk, job.tint);
      continue;
    }
    // Colours blended across the triangle: the general (slow) path.
    for (int i = 0; i < n; ++i) {
      const float px = ox + static_cast<float>(i);
      const auto channel = [&](const Plane& p) {
        return static_cast<std::uint32_t>(Saturate(p.At(px, oy) + 0.5f, 0.0f, 255.0f));
      };
      const Tint t = TintOf(channel(job.pr), channel(job.pg), channel(job.pb), channel(job.pa));
      std::uint32_t texel = 0xFFFFFFFFu;
      if (texture) {
        const int tx = ClampIndex(Fixed(job.pu.At(px, oy)) >> kFixedShift, texture->width - 1);
        const int ty = ClampIndex(Fixed(job.pv.At(px, oy)) >> kFixedShift, texture->height - 1);
        texel = texture->texels[static_cast<size_t>(ty) * texture->width + tx];
      }
      Put<true>(dst[i], texel, t);
    }
  }
}

void SoftwarePainter::CopyScaled(std::uint32_t* target, int pitch, int w, int h) {
  if (w <= 0 || h <= 0) return;
  // The frame's pixel under the centre of target pixel i of n: floor((i + 1/2) * size / n).
  const auto under = [](int i, int size, int n) {
    return static_cast<int>((2 * static_cast<std::int64_t>(i) + 1) * size / (2 * static_cast<std::int64_t>(n)));
  };
  scaledColumns_.resize(static_cast<size_t>(w));
  for (int x = 0; x < w; ++x) scaledColumns_[x] = under(x, width_, w);
  const std::int32_t* columns = scaledColumns_.data();
  for (int y = 0; y < h; ++y, target += pitch) {
    const std::uint32_t* row = pixels_.data() + static_cast<size_t>(under(y, height_, h)) * width_;
    if (w == width_) {
      std::copy(row, row + w, target);
      continue;
    }
    int x = 0;
    for (; x + 4 <= w; x += 4) {
      target[x] = row[columns[x]];
      target[x + 1] = row[columns[x + 1]];
      target[x + 2] = row[columns[x + 2]];
      target[x + 3] = row[columns[x + 3]];
    }
    for (; x < w; ++x) target[x] = row[columns[x]];
  }
}

bool SoftwarePainter::ReadPixels(Image& out) {
  Finish();
  out.width = width_;
  out.height = height_;
  out.rgba.resize(pixels_.size() * 4);
  std::uint8_t* o = out.rgba.data();
  for (const std::uint32_t p : pixels_) {
    *o++ = static_cast<std::uint8_t>(p >> 16);
    *o++ = static_cast<std::uint8_t>(p >> 8);
    *o++ = static_cast<std::uint8_t>(p);
    *o++ = static_cast<std::uint8_t>(p >> 24);
  }
  ++out.version;
  return true;
}

}  // namespace engine
