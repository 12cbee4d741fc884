#pragma once

namespace engine {

/// Registers the UI component types (Canvas, RectTransform, Text, Image,
/// Button, InputField, layout components) with the type registry.
void RegisterUiTypes();

}  // namespace engine
