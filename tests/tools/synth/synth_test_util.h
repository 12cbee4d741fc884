/*
 * Reduces sample buffers to the few figures a test can check: level, pitch and spectral balance.
 * The spectral measures share one path: PowerSpectrum cuts the signal into windowed frames and
 * runs each through Fft in place, then SpectralCentroid and PowerBelow weigh the summed bins.
 * Silent or empty input gives 0 rather than a division by zero.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

namespace synth::test {

inline double Peak(std::span<const double> x) {
  double peak = 0.0;
  for (double v : x) peak = std::max(peak, std::fabs(v));
  return peak;
}

inline double Rms(std::span<const double> x) {
  if (x.empty()) return 0.0;
  double sum = 0.0;
  for (double v : x) sum += v * v;
  return std::sqrt(sum / static_cast<double>(x.size()));
}

// Dividing by 32768 maps -32768 to exactly -1.0 and 32767 to just under 1.0.
inline std::vector<double> ToDouble(std::span<const std::int16_t> pcm) {
  std::vector<double> out;
  out.reserve(pcm.size());
  for (std::int16_t s : pcm) out.push_back(s / 32768.0);
  return out;
}

/// The frequency of a periodic signal from its rising zero crossings.
inline double ZeroCrossingFrequency(std::span<const double> x, double sampleRate) {
  // Positions are fractional samples, interpolated linearly: -1 at sample 4 and 3 at sample 5
  // cross at 4.25.
  std::vector<double> crossings;
  for (std::size_t i = 1; i < x.size(); ++i)
    if (x[i - 1] < 0.0 && x[i] >= 0.0) crossings.push_back((i - 1) + x[i - 1] / (x[i - 1] - x[i]));
  if (crossings.size() < 2) return 0.0;
  // N crossings span N - 1 periods: crossings at 10, 110 and 210 at 44100 Hz give 2 * 44100 / 200
  // = 441 Hz.
  return (crossings.size() - 1) * sampleRate / (crossings.back() - crossings.front());
}

// In-place radix-2 transform without scaling; the size must be a power of two.
inline void Fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  // Reorders by reversed index bits, j counting in reverse: for n = 8, i = 1 pairs with j = 4.
  // Swapping only when i < j keeps a pair from being swapped back.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> wn = 1.0;
      for (std::size_t k = 0; k < len / 2; ++k) {
        const auto u = a[i + k];
        const auto v = a[i + k + len / 2] * wn;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        wn *= w;
      }
    }
  }
}

/// Power spectrum summed over Hann-windowed frames of 2048 samples (half overlap).
inline std::vector<double> PowerSpectrum(std::span<const double> x) {
  constexpr std::size_t kN = 2048;
  std::vector<double> power(kN / 2 + 1, 0.0);
  std::vector<double> padded(x.begin(), x.end());
  // A short signal is padded to one full frame; a longer one contributes whole frames only.
  if (padded.size() < kN) padded.resize(kN, 0.0);
  for (std::size_t start = 0; start + kN <= padded.size(); start += kN / 2) {
    std::vector<std::complex<double>> frame(kN);
    for (std::size_t i = 0; i < kN; ++i) {
      const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (kN - 1));
      frame[i] = padded[start + i] * hann;
    }
    Fft(frame);
    // Real input mirrors its upper half, so bins 0 to 1024 suffice.
    for (std::size_t k = 0; k <= kN / 2; ++k) power[k] += std::norm(frame[k]);
  }
  return power;
}

/// The power-weighted mean frequency: where a sound's energy sits, low or bright.
inline double SpectralCentroid(std::span<const double> x, double sampleRate) {
  const std::vector<double> power = PowerSpectrum(x);
  double weighted = 0.0;
  double total = 0.0;
  for (std::size_t k = 0; k < power.size(); ++k) {
    // The 2048 must match kN in PowerSpectrum.
    const double hz = k * sampleRate / 2048.0;
    weighted += power[k] * hz;
    total += power[k];
  }
  return total > 0.0 ? weighted / total : 0.0;
}

/// The fraction of the power below `hz`.
inline double PowerBelow(std::span<const double> x, double sampleRate, double hz) {
  const std::vector<double> power = PowerSpectrum(x);
  double below = 0.0;
  double total = 0.0;
  for (std::size_t k = 0; k < power.size(); ++k) {
    if (k * sampleRate / 2048.0 < hz) below += power[k];
    total += power[k];
  }
  return total > 0.0 ? below / total : 0.0;
}

}  // namespace synth::test
