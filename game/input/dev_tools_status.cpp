/*
 * Copies matching log lines into a label through a listener that is held from OnEnable until
 * OnDisable or destruction.
 */
#include "game/input/dev_tools_status.h"

#include "engine/core/debug.h"
#include "engine/serial/type_registry.h"

void DevToolsStatus::OnEnable() {
  if (!label) label = GetComponent<engine::TextMesh>();
  // The lambda captures this, so the listener must be removed before the object goes away.
  listener_ = engine::Debug::AddListener([this](const engine::LogLine& line) {
    if (label && line.text.rfind(prefix, 0) == 0) label->text = line.text;
  });
}

DevToolsStatus::~DevToolsStatus() { StopListening(); }

void DevToolsStatus::OnDisable() { StopListening(); }

// The value -1 means no listener, so a second call, as from OnDisable and then the destructor,
// does nothing.
void DevToolsStatus::StopListening() {
  if (listener_ >= 0) engine::Debug::RemoveListener(listener_);
  listener_ = -1;
}

void DevToolsStatus::Register() {
  engine::TypeRegistry::Instance()
      .Add<DevToolsStatus, engine::Behaviour>("DevToolsStatus")
      .Field("label", &DevToolsStatus::label)
      .Field("prefix", &DevToolsStatus::prefix);
}
