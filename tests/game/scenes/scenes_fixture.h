/*
 * Gives the scene tests a fresh harness each and short ways to reach the active scene and its
 * components by object id.
 */
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "game/game_types.h"
#include "game/level/score_script.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vantor::testing {

/// A harness running the game's types on the source content, with the run score reset.
class ScenesTest : public ::testing::Test {
 protected:
  // The score is static and outlives the harness, so it is cleared both before and after a test.
  ScenesTest() : h(std::make_unique<Harness>(Harness::Options{"", game::Hooks(), 1})) { ScoreScript::scoreValue = 0; }
  ~ScenesTest() override { ScoreScript::scoreValue = 0; }

  std::unique_ptr<Harness> h;

  int ActiveIndex() const { return engine::SceneManager::GetActiveScene().buildIndex; }
  std::string ActiveName() const { return engine::SceneManager::GetActiveScene().name; }

  // The id in the messages tells a missing object from a missing component.
  template <class T>
  T& Get(const std::string& id) {
    engine::GameObject* go = h->Find(id);
    EXPECT_NE(go, nullptr) << id;
    T* t = go ? go->GetComponent<T>() : nullptr;
    EXPECT_NE(t, nullptr) << id;
    return *t;
  }
};

}  // namespace vantor::testing
