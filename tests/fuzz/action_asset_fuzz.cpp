// Action assets of the action-based input library, as JSON text.
#include "engine/input/input_action_asset.h"
#include "engine/input/input_action_error.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vantor::fuzz::QuietLog();
  try {
    const auto asset = engine::InputActionAsset::FromJson(vantor::fuzz::Text(data, size));
    if (!asset) __builtin_trap();
    asset->Enable();
    asset->Disable();
  } catch (const engine::InputActionError&) {
    // The documented refusal of a faulty asset.
  }
  return 0;
}
