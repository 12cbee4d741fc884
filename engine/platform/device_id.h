#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

/// This device's identifier for the game: stable across runs, specific to this game, and
/// never the machine id itself.
class DeviceId {
 public:
  /// 64 lowercase hex digits: the SHA-256 of "vantor:" and the machine id read from the first
  /// of `machineIdFiles` that holds one; where none does, a random id made once and kept in
  /// `dataDir` (file "device-id"). When that file cannot be written, one error line says so
  /// and the id lasts for this call only; "" (with one error line) when the system has no
  /// random numbers to give.
  static std::string Get(const std::filesystem::path& dataDir,
                         const std::vector<std::filesystem::path>& machineIdFiles = {"/etc/machine-id",
                                                                                     "/var/lib/dbus/machine-id"});
};

}  // namespace engine
