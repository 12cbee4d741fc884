/*
 * Keeps a health value and two fill bars in step. Damage and healing only change the value and
 * restart the chase timer; Update then limits the value, moves the bars and checks for the end, in
 * that order.
 */
#include "game/level/bird_health.h"

#include "engine/core/scene_manager.h"
#include "engine/core/time.h"

#include <algorithm>

void BirdHealth::Start() { health = maxHealth; }

void BirdHealth::Update() {
  // Must come before the zero test: 10 health less 35 damage is -25, which becomes exactly 0 here.
  health = std::clamp(health, 0.0f, maxHealth);
  UpdateHealthUI();
  if (health == 0) engine::SceneManager::LoadScene(kGameOverScene);
}

void BirdHealth::TakeDamage(float damage) {
  health -= damage;
  lerpTimer = 0;
}

void BirdHealth::RestoreHealth(float healAmount) {
  health += healAmount;
  lerpTimer = 0;
}

void BirdHealth::UpdateHealthUI() {
  if (!frontHealthBar || !backHealthBar) return;
  const float front = frontHealthBar->fillAmount();
  const float back = backHealthBar->fillAmount();
  const float h = health / maxHealth;
  // After a loss the front bar jumps to the value and the red back bar follows; after a gain the
  // green back bar jumps and the front follows.
  if (back > h) {
    frontHealthBar->SetFillAmount(h);
    backHealthBar->color = engine::Color(1, 0, 0, 1);
    lerpTimer += engine::Time::deltaTime();
    const float t = std::clamp(lerpTimer / chipSpeed, 0.0f, 1.0f);
    // Squaring t makes a slow start: halfway through chipSpeed, a frame covers a quarter of the
    // gap still left.
    backHealthBar->SetFillAmount(back + (h - back) * t * t);
  }
  if (front < h) {
    backHealthBar->color = engine::Color(0, 1, 0, 1);
    backHealthBar->SetFillAmount(h);
    lerpTimer += engine::Time::deltaTime();
    const float t = std::clamp(lerpTimer / chipSpeed, 0.0f, 1.0f);
    frontHealthBar->SetFillAmount(front + (backHealthBar->fillAmount() - front) * t * t);
  }
}
