#include "backend/server/rate_limiter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace backend {
namespace {

constexpr std::size_t kSweepInterval = 4096;

}  // namespace

RateLimiter::RateLimiter(RateLimit limit, TokenBuckets* shared, std::string scope)
    : limit_(limit), shared_(shared), scope_(std::move(scope)) {
  limit_.burst = std::max(limit_.burst, 1.0);
}

double RateLimiter::Refilled(const Bucket& bucket, Clock::time_point now) const {
  double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
  return std::min(limit_.burst, bucket.tokens + std::max(elapsed, 0.0) * limit_.perSecond);
}

void RateLimiter::ForgetFullBuckets(Clock::time_point now) {
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    it = Refilled(it->second, now) >= limit_.burst ? buckets_.erase(it) : std::next(it);
  }
}

bool RateLimiter::Allow(const std::string& key, Clock::time_point now) {
  if (!limited()) return true;
  if (shared_ != nullptr) return shared_->Take(scope_ + key, limit_.perSecond, limit_.burst);
  std::lock_guard lock(mutex_);
  if (++callsSinceSweep_ >= kSweepInterval) {
    callsSinceSweep_ = 0;
    ForgetFullBuckets(now);
  }
  auto [it, fresh] = buckets_.try_emplace(key, Bucket{limit_.burst, now});
  Bucket& bucket = it->second;
  if (!fresh) {
    bucket.tokens = Refilled(bucket, now);
    bucket.updated = now;
  }
  if (bucket.tokens < 1.0) return false;
  bucket.tokens -= 1.0;
  return true;
}

bool RateLimiter::HasToken(const std::string& key, Clock::time_point now) {
  if (!limited()) return true;
  if (shared_ != nullptr) return shared_->Tokens(scope_ + key, limit_.perSecond, limit_.burst) >= 1.0;
  std::lock_guard lock(mutex_);
  auto it = buckets_.find(key);
  return it == buckets_.end() || Refilled(it->second, now) >= 1.0;
}

int RateLimiter::SecondsUntilAllowed(const std::string& key, Clock::time_point now) {
  if (!limited()) return 0;
  double missing = 0;
  if (shared_ != nullptr) {
    missing = 1.0 - shared_->Tokens(scope_ + key, limit_.perSecond, limit_.burst);
  } else {
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(key);
    if (it == buckets_.end()) return 0;
    missing = 1.0 - Refilled(it->second, now);
  }
  return missing <= 0 ? 0 : static_cast<int>(std::ceil(missing / limit_.perSecond));
}

}  // namespace backend
