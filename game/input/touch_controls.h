#pragma once

#include "engine/input/input_action_asset.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

/// The listener of the touch map: one operation hears the action's started,
/// performed and cancelled notifications and tells them apart by the phase.
class INewactionmapActions {
 public:
  virtual ~INewactionmapActions() = default;
  virtual void OnNewaction(engine::CallbackContext& context) = 0;
};

class TouchControls;

/// Named access to the map "New action map" of a TouchControls.
class NewactionmapActions {
 public:
  explicit NewactionmapActions(TouchControls& wrapper) : m_Wrapper(&wrapper) {}

  /// The action "New action".
  engine::InputAction& Newaction() const;
  /// The map.
  engine::InputActionMap& Get() const;
  void Enable() const;
  void Disable() const;
  bool enabled() const;
  operator engine::InputActionMap&() const { return Get(); }
  /// Replaces the registered listener: the old one stops hearing the action,
  /// `instance` (none allowed) hears its three notifications.
  void SetCallbacks(INewactionmapActions* instance) const;

 private:
  TouchControls* m_Wrapper;
};

/// The action asset "TouchControls": one map with one touch-press action,
/// built from the content file input/TouchControls.json. Whoever makes one
/// enables and disposes of it.
class TouchControls {
 public:
  /// The JSON text the asset is built from; throws std::runtime_error when
  /// the file cannot be read.
  static std::string AssetText();

  /// Builds the asset; throws engine::InputActionError when the text lacks
  /// the map or the action, std::runtime_error when it cannot be read.
  TouchControls();
  TouchControls(const TouchControls&) = delete;
  TouchControls& operator=(const TouchControls&) = delete;

  /// The asset; throws std::logic_error after Dispose.
  engine::InputActionAsset& asset() const;
  /// Destroys the asset; the wrapper is of no further use.
  void Dispose();

  const std::optional<engine::InputBinding>& bindingMask() const { return asset().bindingMask(); }
  void SetBindingMask(std::optional<engine::InputBinding> mask) { asset().SetBindingMask(std::move(mask)); }
  const std::optional<std::vector<engine::InputDevice>>& devices() const { return asset().devices(); }
  void SetDevices(std::optional<std::vector<engine::InputDevice>> devices) { asset().SetDevices(std::move(devices)); }
  const std::vector<engine::InputControlScheme>& controlSchemes() const { return asset().controlSchemes(); }
  /// Whether the asset holds `action`.
  bool Contains(const engine::InputAction& action) const { return asset().Contains(action); }
  /// The asset's actions, for enumeration.
  std::vector<engine::InputAction*> actions() const { return asset().actions(); }
  /// Enables or disables every action of the asset.
  void Enable() { asset().Enable(); }
  void Disable() { asset().Disable(); }

  NewactionmapActions Newactionmap() { return NewactionmapActions(*this); }

 private:
  friend class NewactionmapActions;

  std::unique_ptr<engine::InputActionAsset> asset_;
  engine::InputActionMap* m_Newactionmap = nullptr;
  INewactionmapActions* m_NewactionmapActionsCallbackInterface = nullptr;
  engine::InputAction* m_Newactionmap_Newaction = nullptr;
};
