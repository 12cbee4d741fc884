/*
 * Turns a mouse press on the object into onClick, but only while the component is active and
 * enabled.
 */
#include "game/input/dev_tools_button.h"

#include "engine/serial/type_registry.h"

void DevToolsButton::OnMouseDown() {
  if (isActiveAndEnabled()) onClick.Invoke();
}

void DevToolsButton::Register() {
  engine::TypeRegistry::Instance()
      .Add<DevToolsButton, engine::Behaviour>("DevToolsButton")
      .Field("onClick", &DevToolsButton::onClick);
}
