#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

/// Where content files live: the authored tree (content/) and the tree of files
/// the build makes from it (PNG sprites, WAV sounds). A relative asset path is
/// looked up in the built tree first, then in the authored one.
class AssetPaths {
 public:
  static void Set(std::filesystem::path content, std::filesystem::path built);
  static const std::filesystem::path& content();
  static const std::filesystem::path& built();
  /// The file for `relative`, or nullopt when neither tree has it.
  static std::optional<std::filesystem::path> Resolve(const std::string& relative);
};

}  // namespace engine
