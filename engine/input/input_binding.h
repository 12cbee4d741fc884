#pragma once

#include <string>

namespace engine {

/// One binding of an action map as the action asset gives it. A composite
/// binding ("2DVector", "1DAxis") is followed by its parts.
struct InputBinding {
  std::string name;  // of a composite part: "up", "down", "left", "right", "negative", "positive"
  std::string id;
  std::string path;  // control path ("<Keyboard>/w"); empty binds to nothing
  std::string interactions;
  std::string processors;
  std::string groups;  // control schemes, separated by ';'
  std::string action;  // the action's name or id
  bool isComposite = false;
  bool isPartOfComposite = false;

  /// A mask that keeps only the bindings of `group`.
  static InputBinding MaskByGroup(std::string group) {
    InputBinding mask;
    mask.groups = std::move(group);
    return mask;
  }
};

}  // namespace engine
