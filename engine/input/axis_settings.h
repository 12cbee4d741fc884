#pragma once

#include "engine/input/input_axis.h"

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

/// The axis settings file (ProjectSettings/InputManager.asset): a header
/// followed by 16-line axis blocks. Lines that are not part of a block are
/// kept out of the axes; a malformed block is skipped with an error naming
/// its line, and the blocks around it still count.
class AxisSettings {
 public:
  /// Parses file text; faults go to `errors` as "line N: ...".
  static AxisSettings Parse(const std::string& text, std::vector<std::string>& errors);
  /// Reads and parses a file; a file that cannot be read is one error.
  static AxisSettings Load(const std::filesystem::path& path, std::vector<std::string>& errors);
  /// Where the settings file of the running game lives: ProjectSettings/ in
  /// the parent of the content directory.
  static std::filesystem::path DefaultPath();

  /// Every block in file order; several may share a name.
  const std::vector<InputAxis>& axes() const { return axes_; }

 private:
  std::vector<InputAxis> axes_;
};

}  // namespace engine
