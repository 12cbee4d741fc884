/*
 * Anchors a band at the bird's starting position and stretches it during a drag. Both references
 * are fetched in Start alone, so once that bird is gone the band just stays hidden.
 */
#include "game/launchers/dragline2.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/launchers/rubber_band.h"

void Dragline2::Start() {
  _lineRenderer2 = GetComponent<engine::LineRenderer>();
  _bird = engine::FindObjectOfType<Bird>();
  if (_bird && _lineRenderer2) game::AnchorBand(*_lineRenderer2, _bird->transform().position(), kFrontOffset);
}

void Dragline2::Update() {
  if (!_lineRenderer2) return;
  if (_bird && _bird->IsDragging()) game::StretchBand(*_lineRenderer2, _bird->transform().position());
  else _lineRenderer2->SetEnabled(false);
}
