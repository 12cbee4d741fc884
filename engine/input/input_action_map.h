#pragma once

#include "engine/input/input_action.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class InputActionAsset;

/// A named group of actions, enabled and disabled together.
class InputActionMap {
 public:
  explicit InputActionMap(std::string name, std::string id = {}, InputActionAsset* asset = nullptr)
      : name_(std::move(name)), id_(std::move(id)), asset_(asset) {}
  InputActionMap(const InputActionMap&) = delete;
  InputActionMap& operator=(const InputActionMap&) = delete;

  const std::string& name() const { return name_; }
  const std::string& id() const { return id_; }
  /// The asset that holds the map; nullptr for a map made alone.
  InputActionAsset* asset() const { return asset_; }

  /// Adds an action owned by the map; returns it.
  InputAction& AddAction(std::unique_ptr<InputAction> action);
  const std::vector<std::unique_ptr<InputAction>>& actions() const { return actions_; }
  /// The action of that name (case-insensitive) or id; nullptr, or an
  /// InputActionError when `throwIfNotFound`, when there is none.
  InputAction* FindAction(const std::string& nameOrId, bool throwIfNotFound = false) const;

  void Enable();
  void Disable();
  /// Whether any of its actions is enabled.
  bool enabled() const;

 private:
  std::string name_, id_;
  InputActionAsset* asset_;
  std::vector<std::unique_ptr<InputAction>> actions_;
};

}  // namespace engine
