#pragma once

#include <filesystem>
#include <optional>

namespace engine {

/// Where the game keeps its files on this machine.
class Paths {
 public:
  /// The user data directory, created (mode 0700) when missing: `override` when not empty
  /// (the --data-dir option), else $XDG_DATA_HOME/vantor when XDG_DATA_HOME is an absolute
  /// path, else $HOME/.local/share/vantor. nullopt, with one error line, when there is none
  /// or it cannot be created.
  static std::optional<std::filesystem::path> DataDirectory(const std::filesystem::path& override = {});

  /// The installed game's data, `share/vantor` beside the folder of the running program
  /// (`/usr/bin/vantor` reads `/usr/share/vantor`), when it holds a `content` folder;
  /// nullopt for a program run from its build tree.
  static std::optional<std::filesystem::path> InstalledData();
};

}  // namespace engine
