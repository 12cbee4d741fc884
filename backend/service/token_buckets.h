#pragma once

#include <string>

namespace backend {

/// Token buckets kept in a store, so that every process serving it counts
/// against the same buckets. A bucket holds at most `burst` tokens and gains
/// `perSecond` of them every second; a key without a bucket counts as full.
class TokenBuckets {
 public:
  virtual ~TokenBuckets() = default;

  /// Takes one token of `key`'s bucket; false, taking nothing, when it has none.
  virtual bool Take(const std::string& key, double perSecond, double burst) = 0;
  /// The tokens `key`'s bucket holds now.
  virtual double Tokens(const std::string& key, double perSecond, double burst) = 0;
};

}  // namespace backend
