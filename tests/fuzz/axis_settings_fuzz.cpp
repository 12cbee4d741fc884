// The axis settings file (ProjectSettings/InputManager.asset) in its block form.
#include "engine/input/axis_settings.h"
#include "tests/fuzz/fuzz_support.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> errors;
  engine::AxisSettings::Parse(vantor::fuzz::Text(data, size), errors);
  return 0;
}
