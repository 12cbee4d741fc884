// Input scripts (--input): any text is a script or one fault naming the event.
#include "engine/app/input_script.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::InputScript script;
  const engine::Status parsed = script.Parse(vantor::fuzz::Text(data, size));
  if (!parsed && parsed.error().message.empty()) __builtin_trap();
  return 0;
}
