// The deployment settings and the ad network's settings (content/settings/).
#include "adnet/network_settings.h"
#include "backend/deployment_settings.h"
#include "tests/fuzz/fuzz_support.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = vantor::fuzz::Text(data, size);
  try {
    backend::DeploymentSettings::Parse(text, "deployment.json");
  } catch (const backend::DeploymentSettingsError&) {
    // The documented refusal of faulty settings.
  }
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_discarded()) {
    const auto settings = adnet::NetworkSettings::Parse(json);
    if (!settings && settings.error().message.empty()) __builtin_trap();
  }
  return 0;
}
