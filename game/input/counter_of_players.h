#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/text_mesh.h"

#include <string>

/// Shows ControllerDetector's count in the text label of its own object,
/// rewriting it only when the count changes.
class CounterOfPlayers : public engine::Behaviour {
 public:
  /// The label of this object, taken before the first frame.
  engine::Ref<engine::TextMesh> countText;
  /// The count last shown.
  int numberOfPlayers = 0;

  void Start() override;
  void Update() override;

  /// "1 player is connected." or "N players are connected.".
  static std::string LabelFor(int count);
  static void Register();
};
