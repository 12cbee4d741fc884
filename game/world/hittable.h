#pragma once

/// Something that can take a hit passed on by a HitInformer.
class IHittable {
 public:
  virtual ~IHittable() = default;
  virtual void HitReceived() = 0;
};
