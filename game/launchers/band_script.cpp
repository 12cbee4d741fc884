/*
 * Polls the shared flag every frame, so launchers can switch the bands without holding references
 * to them.
 */
#include "game/launchers/band_script.h"

#include "engine/core/game_object.h"
#include "engine/render/line_renderer.h"

std::int32_t BandScript::BandVisible = 0;

void BandScript::Update() {
  if (auto* line = GetComponent<engine::LineRenderer>()) line->SetEnabled(BandVisible != 1);
}
