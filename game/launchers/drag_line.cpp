/*
 * Anchors the band at the bird's starting position, then stretches it to the bird in each frame of
 * a drag.
 */
#include "game/launchers/drag_line.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/launchers/rubber_band.h"

void DragLine::Start() {
  _lineRenderer = GetComponent<engine::LineRenderer>();
  _bird = engine::FindObjectOfType<BirdNew>();
  if (_bird && _lineRenderer) game::AnchorBand(*_lineRenderer, _bird->transform().position(), kFrontOffset);
}

void DragLine::Update() {
  if (_bird && _bird->IsDragging()) {
    if (_lineRenderer) game::StretchBand(*_lineRenderer, _bird->transform().position());
    return;
  }
  // Without a drag the band is hidden and both references are fetched anew, which also replaces a
  // bird destroyed meanwhile.
  if (_lineRenderer) _lineRenderer->SetEnabled(false);
  _lineRenderer = GetComponent<engine::LineRenderer>();
  _bird = engine::FindObjectOfType<BirdNew>();
}
