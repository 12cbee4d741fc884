#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/preference_store.h"

namespace engine {

/// The preference store as game components reach it: static calls on the store the
/// application has put in use. Without a store, reads give their defaults and writes are
/// dropped (one warning line until a store is put in use again).
class PlayerPrefs {
 public:
  /// Makes `store` the store of every later call; nullptr for none. The caller keeps ownership.
  static void Use(PreferenceStore* store);
  /// The store in use, or nullptr.
  static PreferenceStore* Current();

  /// Stores an integer under `key`.
  static void SetInt(std::string_view key, std::int32_t value);
  /// The integer under `key`; `defaultValue` when there is none or it holds another type.
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
  /// Stores a float under `key`.
  static void SetFloat(std::string_view key, float value);
  /// The float under `key`; `defaultValue` when there is none or it holds another type.
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  /// Stores a string under `key`.
  static void SetString(std::string_view key, std::string_view value);
  /// The string under `key`; `defaultValue` when there is none or it holds another type.
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  /// True when `key` holds a value of any type.
  static bool HasKey(std::string_view key);
  /// Removes `key`.
  static void DeleteKey(std::string_view key);
  /// Removes every key of the store. The engine's own settings (volumes, full screen)
  /// live in a store of their own and stay.
  static void DeleteAll();
  /// Commits now; true when every value is in storage afterwards.
  static bool Save();
};

}  // namespace engine
