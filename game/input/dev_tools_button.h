#pragma once

#include "engine/core/component.h"
#include "engine/serial/binding.h"

/// A world-space button of the development tools: pressing on the collider of
/// its object calls `onClick`.
class DevToolsButton : public engine::Behaviour {
 public:
  engine::Event onClick;

  void OnMouseDown() override;

  static void Register();
};
