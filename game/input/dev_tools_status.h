#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/text_mesh.h"

#include <string>

/// Shows in a label the latest development log line that starts with
/// `prefix`, so the outcome of a tool's operation is seen on screen.
class DevToolsStatus : public engine::Behaviour {
 public:
  /// The label; the one on this object when unset.
  engine::Ref<engine::TextMesh> label;
  std::string prefix;

  DevToolsStatus() = default;
  /// Stops listening even when the game ends without disabling the component.
  ~DevToolsStatus() override;
  DevToolsStatus(const DevToolsStatus&) = delete;
  DevToolsStatus& operator=(const DevToolsStatus&) = delete;

  void OnEnable() override;
  void OnDisable() override;

  static void Register();

 private:
  void StopListening();

  int listener_ = -1;
};
