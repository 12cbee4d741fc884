#pragma once

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

#include <random>
#include <vector>

namespace engine {

/// Emits particles from its object's position: `burst` at the start of each
/// cycle and `rate` per second during it, each flying at `speed` in a random
/// direction within `spreadAngle` degrees of the object's up, pulled by
/// `gravity` times (0, -9.81), fading from `color` to `endColor` over its
/// `lifetime`. Drawn in one batch, with `sprite` or a soft round dot.
class ParticleSystem : public Renderer {
 public:
  bool playOnAwake = true;
  float duration = 1;
  bool looping = false;
  int burst = 10;
  float rate = 0;
  float lifetime = 1;
  float speed = 3;
  float size = 0.2f;
  Color endColor{1, 1, 1, 0};
  float gravity = 0;
  float spreadAngle = 360;
  int maxParticles = 1000;
  SpriteHandle sprite;

  void Awake() override;
  /// Starts a new cycle of emission (restarting one that is under way).
  void Play();
  /// Stops emitting; particles already out live to the end of their lifetime.
  void Stop();
  /// Emits `count` particles now.
  void Emit(int count);
  /// Emitting, or (after a cycle ended by itself) particles still alive.
  bool isPlaying() const { return playing_ || (!stopped_ && !particles_.empty()); }
  int particleCount() const { return static_cast<int>(particles_.size()); }

  /// Advances the particles by `dt` seconds (the engine calls it once a frame).
  void Simulate(float dt);
  void Draw(DrawContext& context) override;

 private:
  struct Particle {
    Vector3 position, velocity;
    float age, lifetime;
  };
  std::vector<Particle> particles_;
  std::mt19937 random_{0x5eed};
  bool playing_ = false;
  bool stopped_ = true;
  float cycleTime_ = 0;
  float emitCarry_ = 0;
};

}  // namespace engine
