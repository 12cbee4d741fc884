/*
 * Keeps one process-wide query: installing replaces the previous one, and an empty query means
 * nothing is captured.
 */
#include "engine/core/pointer_capture.h"

namespace engine {
namespace {
PointerCapture::Query& Installed() {
  static PointerCapture::Query query;
  return query;
}
}  // namespace

void PointerCapture::Install(Query query) { Installed() = std::move(query); }

bool PointerCapture::IsCaptured(Vector2 screen) { return Installed() && Installed()(screen); }

}  // namespace engine
