#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace backend {

/// How much work one Argon2id hash costs: passes over memory and memory in bytes.
struct PasswordHashCost {
  unsigned long long opsLimit;
  std::size_t memLimit;
};

/// Hashes passwords with Argon2id (libsodium's crypto_pwhash_str). Only the
/// resulting text, which carries its own salt and cost, is ever stored.
class PasswordHasher {
 public:
  /// Two passes over 19 MiB: about 20 ms per hash on a current desktop core,
  /// well under the 100 ms a login may take, yet costly to guess against.
  static constexpr PasswordHashCost kDefaultCost{2, 19u * 1024u * 1024u};

  /// Throws std::invalid_argument for a cost below Argon2id's minimum.
  explicit PasswordHasher(PasswordHashCost cost = kDefaultCost);

  /// The hash text of `password`; throws std::runtime_error when memory runs out.
  std::string Hash(std::string_view password) const;
  /// True when `password` matches `hash`.
  bool Verify(const std::string& hash, std::string_view password) const;
  /// True when `hash` was made with another cost or algorithm and should be
  /// replaced at the next successful login.
  bool NeedsRehash(const std::string& hash) const;

 private:
  PasswordHashCost cost_;
};

}  // namespace backend
