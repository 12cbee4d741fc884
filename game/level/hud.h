#pragma once

// The HUD pieces level components write to: UI elements on the level's
// screen-space canvas (the LevelHud template and its labels and bars).

#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"

#include <string>

/// A text label of the level screen.
using TextLabel = engine::Text;

/// A bar of the level screen: an image that shows a fill amount and a colour.
using FillImage = engine::UiImage;

/// Shows `text` on `label`; nothing when there is no label.
void SetLabelText(TextLabel* label, const std::string& text);
