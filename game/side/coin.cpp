/*
 * Destroys the coin's whole object, not just this component, when pressed.
 */
#include "game/side/coin.h"

#include "engine/core/world.h"

void Coin::OnMouseDown() { engine::Destroy(&gameObject()); }
