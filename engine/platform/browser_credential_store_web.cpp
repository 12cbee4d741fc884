/*
 * Refuses to keep secrets on the web: Store reports failure, Read finds nothing, and Erase
 * succeeds because there is nothing to leave behind.
 */
#include "engine/core/debug.h"
#include "engine/platform/credential_store.h"

namespace engine {
namespace {

/// The browser's credential "store": nothing is ever kept (see PlatformCredentialStore).
class BrowserCredentialStore final : public CredentialStore {
 public:
  bool Store(std::string_view, std::string_view) override {
    // Static, so the warning appears once per process however many store objects are made.
    static bool warned = false;
    if (!warned) {
      warned = true;
      Debug::LogWarning("The browser has no protected credential store; the password is not kept");
    }
    return false;
  }
  std::optional<std::string> Read(std::string_view) override { return std::nullopt; }
  bool Erase(std::string_view) override { return true; }
};

}  // namespace

std::unique_ptr<CredentialStore> PlatformCredentialStore() { return std::make_unique<BrowserCredentialStore>(); }

}  // namespace engine
