// The preference store's file: whatever bytes lie in prefs.db, opening the store
// either keeps them or sets the file aside, and a commit changes exactly the keys
// it was asked to (a damaged file must never cost another key).
#include "engine/platform/sqlite_preference_store.h"
#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

std::filesystem::path Directory() {
  static const std::filesystem::path dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-fuzz-prefs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) __builtin_trap();
    return std::filesystem::path(pattern);
  }();
  return dir;
}

std::set<std::string> KeysOf(const engine::SqlitePreferenceStore& store) {
  const auto keys = store.Keys();
  return {keys.begin(), keys.end()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vantor::fuzz::QuietLog();
  const auto dir = Directory();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(entry, ec);
  const auto file = engine::SqlitePreferenceStore::FileIn(dir);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  std::set<std::string> expected;
  {
    engine::SqlitePreferenceStore store(file);
    if (!store.IsPersistent()) return 0;
    expected = KeysOf(store);
    store.DeleteKey("gone");
    store.SetInt("probe", 7);
    store.CommitIfChanged();
    expected.erase("gone");
    expected.insert("probe");
    if (KeysOf(store) != expected) __builtin_trap();
  }
  engine::SqlitePreferenceStore reopened(file);
  if (reopened.IsPersistent() && KeysOf(reopened) != expected) __builtin_trap();
  return 0;
}
