#pragma once

#include "engine/core/game_object.h"
#include "engine/physics2d/collision2d.h"
#include "engine/serial/type_registry.h"
#include "game/game_types.h"
#include "game/level/draw_trajectory.h"
#include "game/level/score_script.h"
#include "game/level/services.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace vantor::testing {

/// Records what level code asks of the ad presenter.
class FakeAds : public AdPresenter {
 public:
  int banners = 0, hides = 0, ads = 0, rewarded = 0;
  void ShowBanner() override { ++banners; }
  void HideBanner() override { ++hides; }
  void PlayAd() override { ++ads; }
  void PlayRewardedAd(std::function<void()> onSuccess) override {
    ++rewarded;
    if (onSuccess) onSuccess();
  }
};

/// Records the scores submitted.
class FakeSubmitter : public ScoreSubmitter {
 public:
  std::vector<std::int32_t> sent;
  void SendLeaderBoard(std::int32_t score) override { sent.push_back(score); }
};

inline void RegisterFakes() {
  engine::TypeRegistry::Instance().Add<FakeAds, AdPresenter>("FakeAds");
  engine::TypeRegistry::Instance().Add<FakeSubmitter, ScoreSubmitter>("FakeSubmitter");
}

/// A harness running the game's types, with the run score reset.
class LevelTest : public ::testing::Test {
 protected:
  LevelTest() { Restart(); }
  ~LevelTest() override { ScoreScript::scoreValue = 0; }

  /// A fresh harness (and run score) on `content`, the source tree by default.
  void Restart(const std::string& content = "") {
    h.reset();
    h = std::make_unique<Harness>(Harness::Options{content, game::Hooks(), 1});
    RegisterFakes();
    ScoreScript::scoreValue = 0;
  }

  std::unique_ptr<Harness> h;

  template <class T>
  T& Get(const std::string& id) {
    engine::GameObject* go = h->Find(id);
    EXPECT_NE(go, nullptr) << id;
    T* t = go ? go->GetComponent<T>() : nullptr;
    EXPECT_NE(t, nullptr) << id;
    return *t;
  }
};

/// A contact as a handler sees it: `other` on the other side, one point with `normal`.
inline engine::Collision2D ContactFrom(engine::GameObject& other, engine::Vector2 normal, bool withPoint = true) {
  engine::Collision2D c;
  c.gameObject = &other;
  if (withPoint) c.contacts.push_back({{0, 0}, normal});
  return c;
}

/// A content tree of its own: the game's build list with scene files written by the test.
class ContentTree {
 public:
  ContentTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-level-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    std::filesystem::create_directories(root_ / "scenes");
    std::filesystem::copy_file(VANTOR_SOURCE_DIR "/content/scenes/build.json", root_ / "scenes/build.json");
  }
  ~ContentTree() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  void Scene(const std::string& name, const std::string& objects) const {
    std::ofstream(root_ / "scenes" / (name + ".json"))
        << R"({"name": ")" << name << R"(", "objects": )" << objects << "}";
  }
  std::string path() const { return root_.string(); }

 private:
  std::filesystem::path root_;
};

}  // namespace vantor::testing
