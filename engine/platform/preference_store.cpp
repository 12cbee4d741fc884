/*
 * Implements the typed getters and setters once, over the virtual Find and Set, so a back end
 * deals only in PreferenceValue.
 */
#include "engine/platform/preference_store.h"

namespace engine {
namespace {

template <typename T>
T GetAs(const PreferenceStore& store, std::string_view key, T defaultValue) {
  // The stored type must match exactly: an integer 3 read as a float gives the default, with no
  // conversion.
  const std::optional<PreferenceValue> value = store.Find(key);
  if (value && std::holds_alternative<T>(*value)) return std::get<T>(*value);
  return defaultValue;
}

}  // namespace

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  return GetAs(*this, key, defaultValue);
}

void PreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  return GetAs(*this, key, defaultValue);
}

// The variant holds an owning string, so the viewed text is copied here.
void PreferenceStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  return GetAs(*this, key, std::string(defaultValue));
}

bool PreferenceStore::HasKey(std::string_view key) const { return Find(key).has_value(); }

bool PreferenceStore::Save() { return CommitIfChanged(); }

}  // namespace engine
