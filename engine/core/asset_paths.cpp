/*
 * Keeps two root directories in one process-wide state and turns a relative path into an existing
 * regular file under one of them.
 */
#include "engine/core/asset_paths.h"

namespace engine {
namespace {
struct Roots {
  std::filesystem::path content, built;
};
Roots& State() {
  static Roots roots;
  return roots;
}
}  // namespace

void AssetPaths::Set(std::filesystem::path content, std::filesystem::path built) {
  State() = {std::move(content), std::move(built)};
}

const std::filesystem::path& AssetPaths::content() { return State().content; }
const std::filesystem::path& AssetPaths::built() { return State().built; }

std::optional<std::filesystem::path> AssetPaths::Resolve(const std::string& relative) {
  const std::filesystem::path rel(relative);
  // Normalising folds inner steps first: "a/../b.png" passes as "b.png", while "a/../../b.png"
  // becomes "../b.png" and is refused.
  if (rel.is_absolute() || rel.lexically_normal().string().rfind("..", 0) == 0) return std::nullopt;
  for (const auto* root : {&State().built, &State().content}) {
    // An unset root would make the candidate relative to the working directory.
    if (root->empty()) continue;
    auto candidate = *root / rel;
    // A path the file system refuses (too long, a bad component) is simply not there.
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

}  // namespace engine
