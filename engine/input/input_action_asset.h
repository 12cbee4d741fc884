#pragma once

#include "engine/input/input_action_map.h"
#include "engine/input/input_binding.h"
#include "engine/input/input_device.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// A control scheme of an action asset: a binding group and the devices it needs.
struct InputControlScheme {
  struct Requirement {
    std::string devicePath;
    bool isOptional = false;
    bool isOR = false;
  };
  std::string name;
  std::string bindingGroup;
  std::vector<Requirement> devices;
};

/// Action maps read from an action asset's JSON text:
/// {"name", "maps": [{"name", "id", "actions": [{"name", "type", "id",
/// "expectedControlType", "processors", "interactions"}], "bindings": [{"name",
/// "id", "path", "interactions", "processors", "groups", "action",
/// "isComposite", "isPartOfComposite"}]}], "controlSchemes": [{"name",
/// "bindingGroup", "devices": [{"devicePath", "isOptional", "isOR"}]}]}.
class InputActionAsset {
 public:
  /// Builds an asset from JSON text. Throws InputActionError naming the fault
  /// on malformed JSON, a value of the wrong kind or a binding of an unknown action.
  static std::unique_ptr<InputActionAsset> FromJson(const std::string& json);

  explicit InputActionAsset(std::string name = {}) : name_(std::move(name)) {}
  InputActionAsset(const InputActionAsset&) = delete;
  InputActionAsset& operator=(const InputActionAsset&) = delete;

  const std::string& name() const { return name_; }
  const std::vector<std::unique_ptr<InputActionMap>>& actionMaps() const { return maps_; }
  const std::vector<InputControlScheme>& controlSchemes() const { return schemes_; }
  /// Every action of every map, in order.
  std::vector<InputAction*> actions() const;

  /// The map of that name (case-insensitive) or id; nullptr, or an
  /// InputActionError when `throwIfNotFound`, when there is none.
  InputActionMap* FindActionMap(const std::string& nameOrId, bool throwIfNotFound = false) const;
  /// An action by "map/action", by name or by id, searched in every map.
  InputAction* FindAction(const std::string& path, bool throwIfNotFound = false) const;
  bool Contains(const InputAction& action) const;

  /// Enables or disables every action of the asset.
  void Enable();
  void Disable();
  bool enabled() const;

  /// Only bindings that match the mask (its path, id or one of its groups) act.
  const std::optional<InputBinding>& bindingMask() const { return bindingMask_; }
  void SetBindingMask(std::optional<InputBinding> mask) { bindingMask_ = std::move(mask); }
  /// Only controls of these devices act; every device when unset.
  const std::optional<std::vector<InputDevice>>& devices() const { return devices_; }
  void SetDevices(std::optional<std::vector<InputDevice>> devices) { devices_ = std::move(devices); }

  InputActionMap& AddActionMap(std::string name, std::string id = {});

 private:
  std::string name_;
  std::vector<std::unique_ptr<InputActionMap>> maps_;
  std::vector<InputControlScheme> schemes_;
  std::optional<InputBinding> bindingMask_;
  std::optional<std::vector<InputDevice>> devices_;
};

}  // namespace engine
