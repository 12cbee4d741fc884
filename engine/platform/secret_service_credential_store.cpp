/*
 * Keeps each secret as an item of the desktop's secret service, through blocking libsecret calls.
 * Store, Read and Erase address an item by the same schema and the same app and key attributes; if
 * these differed between them, a stored secret would not be found again. Errors end in
 * ReportUnavailable, which frees them.
 */
#include "engine/platform/secret_service_credential_store.h"

#include <fmt/format.h>
#include <libsecret/secret.h>

#include "engine/core/debug.h"

namespace engine {
namespace {

constexpr const char* kApp = "vantor";

const SecretSchema* Schema() {
  // Static because callers get a pointer to it. The zeroed remainder leaves a null name that ends
  // the attribute list.
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = "org.vantor.Credential";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {"app", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"key", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

// Consumes `error`. The messages come from D-Bus and the service and never hold the secret.
void ReportUnavailable(GError* error) {
  static bool warned = false;
  if (!warned) {
    warned = true;
    Debug::LogWarning(fmt::format("No secret service answers ({}); credentials are not kept",
                                  error ? error->message : "unknown error"));
  }
  // Freed on each call, also when the warning was given before.
  if (error) g_error_free(error);
}

}  // namespace

bool SecretServiceCredentialStore::Store(std::string_view key, std::string_view secret) {
  // The C interface needs a zero-terminated key, which a string_view does not promise.
  const std::string keyText(key);
  const std::string label = fmt::format("Vantor credential {}", keyText);
  SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
  GError* error = nullptr;
  const gboolean stored =
      secret_password_store_binary_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value, nullptr, &error,
                                        "app", kApp, "key", keyText.c_str(), nullptr);
  secret_value_unref(value);
  if (!stored || error) {
    ReportUnavailable(error);
    return false;
  }
  return true;
}

std::optional<std::string> SecretServiceCredentialStore::Read(std::string_view key) {
  const std::string keyText(key);
  GError* error = nullptr;
  SecretValue* value =
      secret_password_lookup_binary_sync(Schema(), nullptr, &error, "app", kApp, "key", keyText.c_str(), nullptr);
  if (error) {
    if (value) secret_value_unref(value);
    ReportUnavailable(error);
    return std::nullopt;
  }
  // No error and no value means there is no such item, so nothing is reported.
  if (!value) return std::nullopt;
  gsize length = 0;
  const gchar* data = secret_value_get(value, &length);
  // Copied before the unref, which may free the buffer `data` points into.
  std::string secret(data, length);
  secret_value_unref(value);
  return secret;
}

bool SecretServiceCredentialStore::Erase(std::string_view key) {
  const std::string keyText(key);
  GError* error = nullptr;
  // The ignored result tells whether an item was removed; a missing one is no error, so Erase
  // still returns true.
  secret_password_clear_sync(Schema(), nullptr, &error, "app", kApp, "key", keyText.c_str(), nullptr);
  if (error) {
    ReportUnavailable(error);
    return false;
  }
  return true;
}

std::unique_ptr<CredentialStore> PlatformCredentialStore() { return std::make_unique<SecretServiceCredentialStore>(); }

}  // namespace engine
