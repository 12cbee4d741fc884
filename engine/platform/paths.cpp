/*
 * Locates two directories: the one for user data, created on demand with an error line on failure,
 * and the installed data, found from the running executable's own path and quietly nullopt when
 * absent.
 */
#include "engine/platform/paths.h"

#include <fmt/format.h>

#include <cstdlib>
#include <system_error>

#include "engine/core/debug.h"

namespace engine {
namespace {

std::filesystem::path DefaultDataDirectory() {
  // The base directory spec ignores relative values.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // An empty value is not absolute either, so it falls through to HOME.
  if (xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / "vantor";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "vantor";
  return {};
}

}  // namespace

std::optional<std::filesystem::path> Paths::DataDirectory(const std::filesystem::path& override) {
  const std::filesystem::path dir = override.empty() ? DefaultDataDirectory() : override;
  if (dir.empty()) {
    Debug::LogError("No user data directory: neither XDG_DATA_HOME nor HOME is set");
    return std::nullopt;
  }
  std::error_code ec;
  // A directory that already exists keeps its permissions.
  if (std::filesystem::is_directory(dir, ec)) return dir;
  std::filesystem::create_directories(dir, ec);
  // Only the last directory is narrowed to its owner; parents created on the way keep their
  // default mode.
  if (!ec) std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
  if (ec) {
    Debug::LogError(fmt::format("Cannot create the data directory {} ({})", dir.string(), ec.message()));
    return std::nullopt;
  }
  return dir;
}

std::optional<std::filesystem::path> Paths::InstalledData() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || program.empty()) return std::nullopt;
  // The first parent_path drops the program's name, the second its folder.
  const std::filesystem::path share = program.parent_path().parent_path() / "share" / "vantor";
  if (!std::filesystem::is_directory(share / "content", ec)) return std::nullopt;
  return share;
}

}  // namespace engine
