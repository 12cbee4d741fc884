#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

#include "backend/service/token_buckets.h"

namespace backend {

/// A token bucket: `perSecond` tokens flow in, at most `burst` are kept. A rate of
/// zero or less means no limit.
struct RateLimit {
  double perSecond = 0;
  double burst = 0;
};

/// Counts events per key (an address, an account) against one RateLimit.
/// Thread-safe. The buckets live in memory, or, when several server processes
/// serve one store, in that store (`shared`, under keys that start with `scope`),
/// so that the limit holds across all of them. Keys whose bucket has refilled are
/// forgotten, so memory stays bounded by the keys active within one refill time.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  explicit RateLimiter(RateLimit limit, TokenBuckets* shared = nullptr, std::string scope = {});

  /// Takes one token of `key`'s bucket; false (taking nothing) when it is empty.
  /// Shared buckets go by the wall clock that every process sees, not by `now`.
  bool Allow(const std::string& key, Clock::time_point now = Clock::now());
  /// Whether `key`'s bucket has a token, taking none (to charge only what fails).
  bool HasToken(const std::string& key, Clock::time_point now = Clock::now());
  /// Whole seconds until `key` has a token again (0 when it has one now).
  int SecondsUntilAllowed(const std::string& key, Clock::time_point now = Clock::now());
  /// True when this limiter limits anything.
  bool limited() const { return limit_.perSecond > 0; }

 private:
  struct Bucket {
    double tokens;
    Clock::time_point updated;
  };

  double Refilled(const Bucket& bucket, Clock::time_point now) const;
  void ForgetFullBuckets(Clock::time_point now);

  RateLimit limit_;
  TokenBuckets* shared_;
  std::string scope_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  std::size_t callsSinceSweep_ = 0;
};

}  // namespace backend
