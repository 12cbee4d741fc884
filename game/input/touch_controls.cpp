/*
 * Builds the touch action asset from its JSON file and gives named access to its one map and
 * action. The constructor looks both up once and keeps plain pointers into the asset, so they are
 * valid only while asset_ lives. Dispose clears them together with the asset, and later access
 * through asset() throws.
 */
#include "game/input/touch_controls.h"

#include "engine/core/asset_paths.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {
constexpr const char* kAssetPath = "input/TouchControls.json";
}  // namespace

std::string TouchControls::AssetText() {
  const auto file = engine::AssetPaths::Resolve(kAssetPath);
  // An unresolved path still needs some name to open; the check of file below rejects it even if
  // that name exists.
  std::ifstream in(file.value_or(kAssetPath), std::ios::binary);
  if (!file || !in) throw std::runtime_error(std::string("the touch action asset ") + kAssetPath + " cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TouchControls::TouchControls() : asset_(engine::InputActionAsset::FromJson(AssetText())) {
  m_Newactionmap = asset_->FindActionMap("New action map", true);
  m_Newactionmap_Newaction = m_Newactionmap->FindAction("New action", true);
}

engine::InputActionAsset& TouchControls::asset() const {
  if (!asset_) throw std::logic_error("TouchControls used after Dispose");
  return *asset_;
}

void TouchControls::Dispose() {
  m_Newactionmap_Newaction = nullptr;
  m_Newactionmap = nullptr;
  m_NewactionmapActionsCallbackInterface = nullptr;
  asset_.reset();
}

engine::InputAction& NewactionmapActions::Newaction() const {
  // Called for its check alone: after Dispose it throws before the null pointer below is
  // dereferenced.
  m_Wrapper->asset();
  return *m_Wrapper->m_Newactionmap_Newaction;
}

engine::InputActionMap& NewactionmapActions::Get() const {
  m_Wrapper->asset();
  return *m_Wrapper->m_Newactionmap;
}

void NewactionmapActions::Enable() const { Get().Enable(); }

void NewactionmapActions::Disable() const { Get().Disable(); }

bool NewactionmapActions::enabled() const { return Get().enabled(); }

void NewactionmapActions::SetCallbacks(INewactionmapActions* instance) const {
  engine::InputAction& action = Newaction();
  // The listener's own pointer is the owner key given to Add below, so the old one's callbacks can
  // be removed without keeping the lambdas. Passing null therefore just unregisters.
  if (INewactionmapActions* old = m_Wrapper->m_NewactionmapActionsCallbackInterface) {
    action.started.RemoveOwner(old);
    action.performed.RemoveOwner(old);
    action.cancelled.RemoveOwner(old);
  }
  m_Wrapper->m_NewactionmapActionsCallbackInterface = instance;
  if (!instance) return;
  const auto call = [instance](engine::CallbackContext& context) { instance->OnNewaction(context); };
  action.started.Add(call, instance);
  action.performed.Add(call, instance);
  action.cancelled.Add(call, instance);
}
