/*
 * Writes label text and accepts a null label, so callers need no check.
 */
#include "game/level/hud.h"

void SetLabelText(TextLabel* label, const std::string& text) {
  if (label) label->text = text;
}
