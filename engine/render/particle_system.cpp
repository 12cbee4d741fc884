/*
 * Simulates short-lived particles and draws them as pixel-aligned squares in one batch. Play
 * starts a cycle, Simulate moves and expires particles and then emits new ones, and Draw reads
 * what is left. Emit is the one place where particles are created, so it enforces the limit for
 * bursts, steady emission and direct calls alike.
 */
#include "engine/render/particle_system.h"

#include "engine/core/transform.h"
#include "engine/render/draw_context.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

/// The dot drawn for particles without a sprite: white, soft-edged.
const Image& DotImage() {
  // Built once and kept, so its image id stays the same from frame to frame.
  static const Image dot = [] {
    constexpr int n = 32;
    Image img(n, n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Opaque up to three quarters of the radius, then fading to the rim: at d = 0.875 alpha is
        // 0.5.
        const float a = mathf::Clamp01((1.0f - d) * 4.0f);
        std::uint8_t* p = &img.rgba[(static_cast<size_t>(y) * n + x) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
      }
    return img;
  }();
  return dot;
}

}  // namespace

void ParticleSystem::Awake() {
  // Each system draws its own numbers so particles never shift the game's seeded draws.
  random_.seed(static_cast<std::mt19937::result_type>(0x5eed ^ instanceId()));
  if (playOnAwake) Play();
}

// Particles already out are kept and count towards `maxParticles`.
void ParticleSystem::Play() {
  playing_ = true;
  stopped_ = false;
  cycleTime_ = 0;
  emitCarry_ = 0;
  Emit(burst);
}

void ParticleSystem::Stop() {
  playing_ = false;
  stopped_ = true;
}

void ParticleSystem::Emit(int count) {
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const Vector3 origin = transform().position();
  const float up = transform().angleZ() + 90.0f;
  // Particles beyond `maxParticles` are dropped, not postponed.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    // A spread of 90 gives angles up to 45 degrees either side of up.
    const float angle = (up + (unit(random_) - 0.5f) * spreadAngle) * mathf::kDeg2Rad;
    particles_.push_back({origin, Vector3(std::cos(angle), std::sin(angle), 0) * speed, 0, lifetime});
  }
}

void ParticleSystem::Simulate(float dt) {
  const Vector3 pull(0, -9.81f * gravity, 0);
  for (Particle& p : particles_) {
    p.velocity += pull * dt;
    p.position += p.velocity * dt;
    p.age += dt;
  }
  // Expired particles go before emission, which frees their slots for new ones; those start at age
  // 0 and first move in the next step.
  particles_.erase(
      std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
      particles_.end());
  if (!playing_) return;
  cycleTime_ += dt;
  // Counts only the part of the step inside the cycle: with duration 1, going from 0.9 to 1.1
  // emits for 0.1 seconds.
  const float emitTime = std::min(cycleTime_, duration) - (cycleTime_ - dt);
  if (emitTime > 0 && rate > 0) {
    // The fraction carries over so low rates still emit: at rate 10 and steps of 0.016 the sum
    // reaches 1.12 on the seventh step, giving one particle and leaving 0.12.
    emitCarry_ += rate * emitTime;
    const int whole = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(whole);
    Emit(whole);
  }
  if (cycleTime_ >= duration) {
    if (looping) {
      cycleTime_ -= duration;
      Emit(burst);
    } else {
      // `stopped_` stays false here, so isPlaying() holds until the last particle dies; after
      // Stop() it is false at once.
      playing_ = false;
    }
  }
}

void ParticleSystem::Draw(DrawContext& context) {
  if (particles_.empty()) return;
  const Image& image = sprite ? sprite->image() : DotImage();
  const float half = size * 0.5f;
  const Vector2 uvs[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  Vector2 corners[4];
  for (const Particle& p : particles_) {
    const float t = p.lifetime > 0 ? p.age / p.lifetime : 1;
    const Color c = Lerp(color, endColor, t);
    if (c.a <= 0) continue;
    const Vector2 centre = context.ToPixels(p.position);
    const float r = half * context.pixelsPerUnit();
    corners[0] = {centre.x - r, centre.y + r};
    corners[1] = {centre.x - r, centre.y - r};
    corners[2] = {centre.x + r, centre.y - r};
    corners[3] = {centre.x + r, centre.y + r};
    context.AddQuad(corners, uvs, c);
  }
  context.Flush(&image);
}

}  // namespace engine
