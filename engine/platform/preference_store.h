#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

/// One stored preference: a 32-bit integer, a 32-bit float or a string.
using PreferenceValue = std::variant<std::int32_t, float, std::string>;

/// Integers, floats and strings kept by key across runs. Changes are visible at once and
/// reach storage when committed (the frame loop hands them to storage at the end of every
/// frame with `CommitInBackground`).
/// Each platform has one back end.
class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;

  /// The value under `key`, or nullopt when there is none.
  virtual std::optional<PreferenceValue> Find(std::string_view key) const = 0;
  /// Stores `value` under `key`, replacing a value of any type. Storing the value (same type,
  /// same value) already held changes nothing and makes no commit necessary.
  virtual void Set(std::string_view key, PreferenceValue value) = 0;
  /// Removes `key`; nothing changes when it is absent.
  virtual void DeleteKey(std::string_view key) = 0;
  /// Removes every key.
  virtual void DeleteAll() = 0;
  /// Every key, in ascending order.
  virtual std::vector<std::string> Keys() const = 0;
  /// Commits the changes made since the last commit, when there are any; true when every
  /// value is in storage afterwards.
  virtual bool CommitIfChanged() = 0;
  /// Starts committing the changes made since the last commit and returns without waiting for
  /// storage, where the back end can write on a thread of its own; otherwise commits like
  /// `CommitIfChanged`. Each call's changes are committed whole, alone or together with those
  /// of later calls; false when values live in memory only.
  virtual bool CommitInBackground() { return CommitIfChanged(); }

  /// Stores an integer under `key`.
  void SetInt(std::string_view key, std::int32_t value);
  /// The integer under `key`; `defaultValue` when there is none or the key holds another type.
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  /// Stores a float under `key`.
  void SetFloat(std::string_view key, float value);
  /// The float under `key`; `defaultValue` when there is none or the key holds another type.
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  /// Stores a string under `key`.
  void SetString(std::string_view key, std::string_view value);
  /// The string under `key`; `defaultValue` when there is none or the key holds another type.
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  /// True when `key` holds a value of any type.
  bool HasKey(std::string_view key) const;
  /// Commits now; true when every value is in storage afterwards.
  bool Save();
};

}  // namespace engine
