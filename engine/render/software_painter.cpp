#include "engine/render/software_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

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
  if constexpr (kTint) {
    src = Mul255(src, tint);
    texels = Narrow(src);
  }
  const Pixels2 inverse = (255 - (texels >> 24)) * 0x01010101u;
  return Narrow(src + Mul255(Widen(dst), Widen(inverse)));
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

/// Pixels of a span along one texture row, left to right, a run of like texels
/// at a time: clear runs are skipped, opaque ones copied, the rest blended.
template <bool kTint>
void RowSpan(std::uint32_t* dst, int n, const std::uint32_t* row, const std::int32_t* runEnd, std::int64_t u,
             std::int64_t du, const Tint& tint) {
  for (int i = 0; i < n;) {
    const std::int64_t tx = u >> kFixedShift;
    const std::int64_t next = static_cast<std::int64_t>(runEnd[tx]) << kFixedShift;
    const int k = static_cast<int>(std::min<std::int64_t>(n - i, (next - u + du - 1) / du));
    const std::uint32_t alpha = row[tx] >> 24;
    std::uint32_t* d = dst + i;
    if (alpha == 255 && !kTint) {
      for (int j = 0; j < k; ++j, u += du) d[j] = row[u >> kFixedShift];
    } else if (alpha != 0) {
      for (int j = 0; j < k; ++j, u += du) {
        std::uint32_t texel = row[u >> kFixedShift];
        if constexpr (kTint) texel = Modulate(texel, tint);
        d[j] = Over(texel, d[j]);
      }
    } else {
      u += du * k;
    }
    i += k;
  }
}

/// A span of one texture and one colour.
template <bool kTint>
void TexturedSpan(std::uint32_t* dst, int n, const std::uint32_t* texels, const std::int32_t* runEnd, int tw, int th,
                  std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv, const Tint& tint) {
  const int maxX = tw - 1, maxY = th - 1;
  if (dv == 0) {
    // Axis-aligned quads keep one texture row per span.
    const size_t rowStart = static_cast<size_t>(ClampIndex(v >> kFixedShift, maxY)) * tw;
    const std::uint32_t* row = texels + rowStart;
    const std::int64_t first = u >> kFixedShift, last = (u + du * (n - 1)) >> kFixedShift;
    const bool inside = first >= 0 && first <= maxX && last >= 0 && last <= maxX;
    if (inside && du > 0) {
      RowSpan<kTint>(dst, n, row, runEnd + rowStart, u, du, tint);
    } else {
      for (int i = 0; i < n; ++i, u += du) Put<kTint>(dst[i], row[ClampIndex(u >> kFixedShift, maxX)], tint);
    }
    return;
  }
  for (int i = 0; i < n; ++i, u += du, v += dv) {
    const size_t at = static_cast<size_t>(ClampIndex(v >> kFixedShift, maxY)) * tw + ClampIndex(u >> kFixedShift, maxX);
    Put<kTint>(dst[i], texels[at], tint);
  }
}

/// A triangle edge from its upper to its lower end. Every triangle sharing the
/// edge computes exactly the same crossings, so shared edges neither gap nor overlap.
struct Edge {
  float x, y, slope;
  Edge(const PaintVertex& top, const PaintVertex& bottom)
      : x(top.x), y(top.y), slope(bottom.y > top.y ? (bottom.x - top.x) / (bottom.y - top.y) : 0) {}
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

/// Rows of a textured rectangle. `columns` maps each pixel of a row to its texel
/// column; when it never decreases, `firstPixel` (indexed from columns[0]) gives
/// where each texel column starts, so runs of like texels are skipped, copied or
/// blended whole.
template <bool kTint>
void RectRows(std::uint32_t* dst, int stride, int rows, int n, const std::uint32_t* texels, const std::int32_t* runEnd,
              int tw, int th, std::int64_t v, std::int64_t dv, const std::int32_t* columns, const std::int32_t* firstPixel,
              bool increasing, const Tint& tint) {
  const std::int32_t firstColumn = columns[0], pastLast = columns[n - 1] + 1;
  const Lanes8 tint8 = TintLanes(tint);
  for (int y = 0; y < rows; ++y, dst += stride, v += dv) {
    const size_t rowStart = static_cast<size_t>(ClampIndex(v >> kFixedShift, th - 1)) * tw;
    const std::uint32_t* row = texels + rowStart;
    if (!increasing) {
      for (int i = 0; i < n; ++i) Put<kTint>(dst[i], row[columns[i]], tint);
      continue;
    }
    const std::int32_t* runs = runEnd + rowStart;
    for (int i = 0; i < n;) {
      const std::int32_t tx = columns[i];
      const int end = firstPixel[std::min(runs[tx], pastLast) - firstColumn];
      const std::uint32_t alpha = row[tx] >> 24;
      if (alpha == 255 && !kTint) {
        for (int j = i; j < end; ++j) dst[j] = row[columns[j]];
      } else if (alpha != 0) {
        BlendRun<kTint>(dst, row, columns, i, end, tint, tint8);
      }
      i = end;
    }
  }
}

/// The gradient of an attribute over a triangle from its values at the three corners.
struct Plane {
  float at0, dx, dy;
  float At(float ox, float oy) const { return at0 + dx * ox + dy * oy; }
};

}  // namespace

SoftwarePainter::SoftwarePainter(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)),
      pixels_(static_cast<size_t>(width_) * height_, 0xFF000000u) {}

void SoftwarePainter::Clear(const Color& color) {
  const auto channel = [](float c) { return static_cast<std::uint32_t>(mathf::Clamp01(c) * 255.0f + 0.5f); };
  std::fill(pixels_.begin(), pixels_.end(),
            0xFF000000u | channel(color.r) << 16 | channel(color.g) << 8 | channel(color.b));
  ++frame_;
  for (auto it = textures_.begin(); it != textures_.end();)
    it = it->second.lastUse + kTextureKeepFrames < frame_ ? textures_.erase(it) : std::next(it);
}

const SoftwarePainter::Texture* SoftwarePainter::TextureOf(const Image& image) {
  const size_t count = static_cast<size_t>(std::max(0, image.width)) * static_cast<size_t>(std::max(0, image.height));
  if (count == 0 || image.rgba.size() < count * 4) return nullptr;
  Texture& t = textures_[image.id];
  t.lastUse = frame_;
  if (!t.texels.empty() && t.version == image.version && t.width == image.width && t.height == image.height) return &t;
  t.width = image.width;
  t.height = image.height;
  t.version = image.version;
  t.texels.resize(count);
  const std::uint8_t* p = image.rgba.data();
  for (size_t i = 0; i < count; ++i, p += 4) {
    const std::uint32_t a = p[3];
    t.texels[i] = a << 24 | Mul255(p[0], a) << 16 | Mul255(p[1], a) << 8 | Mul255(p[2], a);
  }
  const auto kind = [](std::uint32_t texel) { return (texel >> 24) == 0 ? 0 : (texel >> 24) == 255 ? 1 : 2; };
  t.runEnd.resize(count);
  for (int y = 0; y < t.height; ++y) {
    const size_t row = static_cast<size_t>(y) * t.width;
    std::int32_t end = t.width;
    for (int x = t.width - 1; x >= 0; --x) {
      if (x + 1 < t.width && kind(t.texels[row + x]) != kind(t.texels[row + x + 1])) end = x + 1;
      t.runEnd[row + x] = end;
    }
  }
  return &t;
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
      if (FillRect(quad, texture)) {
        i += 3;
        continue;
      }
    }
    FillTriangle(vertices[t[0]], vertices[t[1]], vertices[t[2]], texture);
  }
}

bool SoftwarePainter::FillRect(const PaintVertex* const q[4], const Texture* texture) {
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
  const PaintVertex& up = uprightFirst ? *q[1] : *q[3];  // shares a's x
  const PaintVertex& side = uprightFirst ? *q[3] : *q[1];  // shares a's y
  if (texture && (up.u != a.u || c.u != side.u || up.v != c.v || side.v != a.v)) return false;
  const bool aLeft = a.x <= c.x, aTop = a.y <= c.y;
  const float xL = aLeft ? a.x : c.x, xR = aLeft ? c.x : a.x, yT = aTop ? a.y : c.y, yB = aTop ? c.y : a.y;
  const int xs = PixelBound(xL, width_), xe = PixelBound(xR, width_), ys = PixelBound(yT, height_),
            ye = PixelBound(yB, height_);
  const int n = xe - xs, rows = ye - ys;
  if (n <= 0 || rows <= 0) return true;
  std::uint32_t* dst = pixels_.data() + static_cast<size_t>(ys) * width_ + xs;
  const Tint tint = TintOf(a.r, a.g, a.b, a.a);
  if (!texture) {
    const std::uint32_t solid = Modulate(0xFFFFFFFFu, tint), alpha = solid >> 24;
    for (int y = 0; y < rows; ++y, dst += width_) {
      if (alpha == 255) std::fill(dst, dst + n, solid);
      else if (alpha != 0)
        for (int i = 0; i < n; ++i) dst[i] = Over(solid, dst[i]);
    }
    return true;
  }
  const float tw = static_cast<float>(texture->width), th = static_cast<float>(texture->height);
  const float uL = (aLeft ? a.u : c.u) * tw, uR = (aLeft ? c.u : a.u) * tw;
  const float vT = (aTop ? a.v : c.v) * th, vB = (aTop ? c.v : a.v) * th;
  const float dudx = (uR - uL) / (xR - xL), dvdy = (vB - vT) / (yB - yT);
  const std::int64_t u0 = Fixed(uL + (static_cast<float>(xs) + 0.5f - xL) * dudx), du = Fixed(dudx);
  const std::int64_t v0 = Fixed(vT + (static_cast<float>(ys) + 0.5f - yT) * dvdy), dv = Fixed(dvdy);
  columns_.resize(static_cast<size_t>(n));
  std::int64_t u = u0;
  for (int i = 0; i < n; ++i, u += du) columns_[static_cast<size_t>(i)] = ClampIndex(u >> kFixedShift, texture->width - 1);
  const bool increasing = du >= 0;
  if (increasing) {
    const std::int32_t first = columns_.front(), last = columns_.back();
    firstPixel_.resize(static_cast<size_t>(last - first) + 2);
    int i = 0;
    for (std::int32_t tx = first; tx <= last + 1; ++tx) {
      while (i < n && columns_[static_cast<size_t>(i)] < tx) ++i;
      firstPixel_[static_cast<size_t>(tx - first)] = i;
    }
  }
  const bool white = tint.a == 255 && tint.r == 255 && tint.g == 255 && tint.b == 255;
  const auto draw = [&](auto tinted) {
    RectRows<decltype(tinted)::value>(dst, width_, rows, n, texture->texels.data(), texture->runEnd.data(),
                                      texture->width, texture->height, v0, dv, columns_.data(), firstPixel_.data(),
                                      increasing, tint);
  };
  if (white) draw(std::false_type{});
  else draw(std::true_type{});
  return true;
}

void SoftwarePainter::FillTriangle(const PaintVertex& a, const PaintVertex& b, const PaintVertex& c,
                                   const Texture* texture) {
  const PaintVertex* v0 = &a;
  const PaintVertex* v1 = &b;
  const PaintVertex* v2 = &c;
  if (v1->y < v0->y) std::swap(v0, v1);
  if (v2->y < v1->y) std::swap(v1, v2);
  if (v1->y < v0->y) std::swap(v0, v1);
  for (const PaintVertex* p : {v0, v1, v2})
    if (!std::isfinite(p->x) || !std::isfinite(p->y)) return;
  const float x0 = v0->x, y0 = v0->y;
  const float ex1 = v1->x - x0, ey1 = v1->y - y0, ex2 = v2->x - x0, ey2 = v2->y - y0;
  const float det = ex1 * ey2 - ex2 * ey1;
  if (det == 0) return;
  const int rowStart = PixelBound(y0, height_), rowEnd = PixelBound(v2->y, height_);
  if (rowStart >= rowEnd) return;

  const auto plane = [&](float q0, float q1, float q2) {
    return Plane{q0, ((q1 - q0) * ey2 - (q2 - q0) * ey1) / det, ((q2 - q0) * ex1 - (q1 - q0) * ex2) / det};
  };
  const float tw = texture ? static_cast<float>(texture->width) : 1, th = texture ? static_cast<float>(texture->height) : 1;
  const Plane pu = plane(v0->u * tw, v1->u * tw, v2->u * tw), pv = plane(v0->v * th, v1->v * th, v2->v * th);
  const auto sameColour = [](const PaintVertex& p, const PaintVertex& q) {
    return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
  };
  const bool flat = sameColour(*v0, *v1) && sameColour(*v0, *v2);
  const Tint tint = TintOf(v0->r, v0->g, v0->b, v0->a);
  const bool white = tint.a == 255 && tint.r == 255 && tint.g == 255 && tint.b == 255;
  const Plane pr = plane(v0->r, v1->r, v2->r), pg = plane(v0->g, v1->g, v2->g), pb = plane(v0->b, v1->b, v2->b),
              pa = plane(v0->a, v1->a, v2->a);
  const std::uint32_t solid = Modulate(0xFFFFFFFFu, tint);
  const Edge longEdge(*v0, *v2), upperEdge(*v0, *v1), lowerEdge(*v1, *v2);
  const std::int64_t du = Fixed(pu.dx), dv = Fixed(pv.dx);

  for (int y = rowStart; y < rowEnd; ++y) {
    const float py = static_cast<float>(y) + 0.5f;
    const float xLong = longEdge.At(py);
    const float xShort = py < v1->y ? upperEdge.At(py) : lowerEdge.At(py);
    const int xStart = PixelBound(std::min(xLong, xShort), width_), xEnd = PixelBound(std::max(xLong, xShort), width_);
    const int n = xEnd - xStart;
    if (n <= 0) continue;
    std::uint32_t* dst = pixels_.data() + static_cast<size_t>(y) * width_ + xStart;
    const float ox = static_cast<float>(xStart) + 0.5f - x0, oy = py - y0;
    if (flat && !texture) {
      const std::uint32_t alpha = solid >> 24;
      if (alpha == 255) std::fill(dst, dst + n, solid);
      else if (alpha != 0)
        for (int i = 0; i < n; ++i) dst[i] = solid + ScalePixel(dst[i], 255 - alpha);
      continue;
    }
    if (flat) {
      const std::int64_t u = Fixed(pu.At(ox, oy)), vv = Fixed(pv.At(ox, oy));
      const std::uint32_t* texels = texture->texels.data();
      const std::int32_t* runs = texture->runEnd.data();
      if (white) TexturedSpan<false>(dst, n, texels, runs, texture->width, texture->height, u, vv, du, dv, tint);
      else TexturedSpan<true>(dst, n, texels, runs, texture->width, texture->height, u, vv, du, dv, tint);
      continue;
    }
    // Colours blended across the triangle: the general (slow) path.
    for (int i = 0; i < n; ++i) {
      const float px = ox + static_cast<float>(i);
      const auto channel = [&](const Plane& p) {
        return static_cast<std::uint32_t>(Saturate(p.At(px, oy) + 0.5f, 0.0f, 255.0f));
      };
      const Tint t = TintOf(channel(pr), channel(pg), channel(pb), channel(pa));
      std::uint32_t texel = 0xFFFFFFFFu;
      if (texture) {
        const int tx = ClampIndex(Fixed(pu.At(px, oy)) >> kFixedShift, texture->width - 1);
        const int ty = ClampIndex(Fixed(pv.At(px, oy)) >> kFixedShift, texture->height - 1);
        texel = texture->texels[static_cast<size_t>(ty) * texture->width + tx];
      }
      Put<true>(dst[i], texel, t);
    }
  }
}

bool SoftwarePainter::ReadPixels(Image& out) {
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
