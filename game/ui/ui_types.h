#pragma once

namespace game {

/// Registers the tooltip components (ToolTipSystem, Tooltip, ToolTipTrigger).
void RegisterUiTypes();

}  // namespace game
