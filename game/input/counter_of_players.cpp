/*
 * Compares the detector's shared count with the number last shown on every frame, and rewrites the
 * label when they differ.
 */
#include "game/input/counter_of_players.h"

#include "engine/serial/type_registry.h"
#include "game/input/controller_detector.h"

#include <string>

void CounterOfPlayers::Start() { countText = GetComponent<engine::TextMesh>(); }

void CounterOfPlayers::Update() {
  const int count = ControllerDetector::NumberOfConnectedControllers;
  // Since numberOfPlayers starts at 0, a count of 0 at the start leaves the label's own text in
  // place until the count first changes.
  if (count == numberOfPlayers) return;
  numberOfPlayers = count;
  if (countText) countText->text = LabelFor(count);
}

std::string CounterOfPlayers::LabelFor(int count) {
  return std::to_string(count) + (count == 1 ? " player is connected." : " players are connected.");
}

void CounterOfPlayers::Register() {
  engine::TypeRegistry::Instance()
      .Add<CounterOfPlayers, engine::Behaviour>("CounterOfPlayers")
      .Working("countText", &CounterOfPlayers::countText)
      .Working("numberOfPlayers", &CounterOfPlayers::numberOfPlayers);
}
