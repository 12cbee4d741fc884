/*
 * Makes and checks Argon2id hash texts through libsodium: the constructor fixes the cost that
 * Hash() spends and NeedsRehash() compares with, while Verify() takes the cost from the text
 * itself.
 */
#include "backend/service/password_hasher.h"

#include <sodium.h>

#include <stdexcept>

namespace backend {

PasswordHasher::PasswordHasher(PasswordHashCost cost) : cost_(cost) {
  // A result of 1 means libsodium was already started, so creating further hashers is fine.
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  if (cost_.opsLimit < crypto_pwhash_argon2id_OPSLIMIT_MIN || cost_.memLimit < crypto_pwhash_argon2id_MEMLIMIT_MIN) {
    throw std::invalid_argument("password hash cost is below the Argon2id minimum");
  }
}

std::string PasswordHasher::Hash(std::string_view password) const {
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(hash, password.data(), password.size(), cost_.opsLimit, cost_.memLimit,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("out of memory while hashing a password");
  }
  return hash;
}

bool PasswordHasher::Verify(const std::string& hash, std::string_view password) const {
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool PasswordHasher::NeedsRehash(const std::string& hash) const {
  // The call gives -1 for a text it cannot parse, which therefore also counts as needing a new
  // hash.
  return crypto_pwhash_argon2id_str_needs_rehash(hash.c_str(), cost_.opsLimit, cost_.memLimit) != 0;
}

}  // namespace backend
