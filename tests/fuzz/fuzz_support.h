#pragma once

// What every fuzz target shares: the input as text, and a log that is captured
// rather than printed, so a run shows only what the sanitizers and the fuzzer say.

#include "engine/core/debug.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vantor::fuzz {

inline std::string Text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

/// Keeps the development log quiet for the whole run.
inline engine::LogCapture& QuietLog() {
  static engine::LogCapture capture;
  capture.Clear();
  return capture;
}

}  // namespace vantor::fuzz
