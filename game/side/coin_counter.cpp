/*
 * Counts by subtraction, so coins need not report to it: with 10 at the start and 7 still found,
 * the label reads "3 / 10".
 */
#include "game/side/coin_counter.h"

#include "engine/core/world.h"
#include "game/side/coin.h"

#include <string>

namespace {
std::int32_t CoinsLeft() { return static_cast<std::int32_t>(engine::FindObjectsOfType<Coin>().size()); }
}  // namespace

void CoinCounter::Start() {
  total = CoinsLeft();
  Update();
}

void CoinCounter::Update() {
  collected = total - CoinsLeft();
  if (label) label->text = std::to_string(collected) + " / " + std::to_string(total);
}
