/*
 * Shared helpers for the input tests: a self-removing directory, whole-file reads and writes, and
 * functions that feed joystick events to a running harness. The event functions only queue, so a
 * test must run a frame before it can see their effect.
 */
#pragma once

#include "engine/input/input_event.h"
#include "game/game_types.h"
#include "tests/support/harness.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vantor::testing {

/// A directory of its own under the system's temporary directory, removed at the end.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-input-XXXXXX").string();
    // mkdtemp replaces the X characters inside the string's own buffer, so `pattern` holds the
    // real path afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    // The overload with an error code reports failure without throwing, which a destructor must
    // not do.
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the directory while the other object still used it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A file that cannot be opened gives an empty string, not an error.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  // Lets tests write to nested paths without making the directories first.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline Harness::Options GameOptions(const std::string& content = "") { return {content, game::Hooks(), 1}; }

inline void PlugPad(Harness& h, int slot, const std::string& name = "Test pad") {
  engine::InputEvent e{};
  e.kind = engine::InputEvent::Kind::JoystickAdded;
  e.device = slot;
  e.text = name;
  h.app().input().Queue(e);
}

inline void UnplugPad(Harness& h, int slot) {
  engine::InputEvent e{};
  e.kind = engine::InputEvent::Kind::JoystickRemoved;
  e.device = slot;
  h.app().input().Queue(e);
}

inline void MoveAxis(Harness& h, int slot, int axis, float value) {
  engine::InputEvent e{};
  e.kind = engine::InputEvent::Kind::JoystickAxis;
  e.device = slot;
  e.axis = axis;
  e.value = value;
  h.app().input().Queue(e);
}

}  // namespace vantor::testing
