/*
 * Forwards static preference calls to the one store held in `current`. Changes go through
 * Writable, which warns once when no store is set; reads test the pointer themselves and fall back
 * quietly. The store is not owned, so Use has to be called again, with nullptr or another store,
 * before the current one is destroyed.
 */
#include "engine/platform/player_prefs.h"

#include "engine/core/debug.h"

namespace engine {
namespace {

PreferenceStore* current = nullptr;
bool warnedNoStore = false;

// The store for a change, or nullptr after the warning that the change is dropped.
PreferenceStore* Writable() {
  if (!current && !warnedNoStore) {
    warnedNoStore = true;
    Debug::LogWarning("PlayerPrefs: no preference store in use; changes are dropped");
  }
  return current;
}

}  // namespace

void PlayerPrefs::Use(PreferenceStore* store) {
  current = store;
  // Rearms the warning, so a later spell without a store gets its own line.
  warnedNoStore = false;
}

PreferenceStore* PlayerPrefs::Current() { return current; }

void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) {
  if (PreferenceStore* store = Writable()) store->SetInt(key, value);
}

std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
  return current ? current->GetInt(key, defaultValue) : defaultValue;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
  if (PreferenceStore* store = Writable()) store->SetFloat(key, value);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  return current ? current->GetFloat(key, defaultValue) : defaultValue;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  if (PreferenceStore* store = Writable()) store->SetString(key, value);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  // The explicit conversion is needed because a string_view does not turn into a string
  // implicitly.
  return current ? current->GetString(key, defaultValue) : std::string(defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) { return current && current->HasKey(key); }

void PlayerPrefs::DeleteKey(std::string_view key) {
  if (PreferenceStore* store = Writable()) store->DeleteKey(key);
}

void PlayerPrefs::DeleteAll() {
  if (PreferenceStore* store = Writable()) store->DeleteAll();
}

// Without a store this is false even when nothing was changed.
bool PlayerPrefs::Save() { return current && current->Save(); }

}  // namespace engine
