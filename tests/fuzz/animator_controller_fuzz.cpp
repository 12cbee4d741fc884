// Animator controllers (content/animation/*.json).
#include "engine/anim/animator_controller.h"
#include "engine/serial/content_error.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto json = nlohmann::json::parse(vantor::fuzz::Text(data, size), nullptr, false);
  if (json.is_discarded()) return 0;
  try {
    // Parse must return a controller or throw ContentError: a null result traps, and an exception
    // of another type escapes the handler and ends the run as a crash.
    if (!engine::AnimatorController::Parse(json, "fuzz.json")) __builtin_trap();
  } catch (const engine::ContentError&) {
    // The documented refusal of a faulty controller.
  }
  return 0;
}
