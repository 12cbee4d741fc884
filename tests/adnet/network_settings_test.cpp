/*
 * Checks the reading of ad settings, first with the game's own file and then with small faulty
 * variants. Loading and parsing return either settings or an error, so each test looks at the
 * result before using it. The faulty variants all start from one good document, and the tests
 * require the message to name the entry at fault.
 */
#include "adnet/network_settings.h"

#include <gtest/gtest.h>

namespace vantor::testing {
namespace {

using adnet::NetworkSettings;
using adnet::PlacementKind;
using nlohmann::json;

TEST(NetworkSettingsTest, TheGameSettingsHaveEveryPlacementTheGameNames) {
  const auto s = NetworkSettings::Load(VANTOR_SOURCE_DIR "/content/settings/ads.json");
  ASSERT_TRUE(s) << s.error().message;
  struct Case {
    const char* id;
    PlacementKind kind;
  };
  // "banner" and "Banner" are two separate entries, since the game uses both spellings and ids are
  // case-sensitive.
  for (const Case c : {Case{"banner", PlacementKind::Banner}, Case{"Banner", PlacementKind::Banner},
                       Case{"video", PlacementKind::Video}, Case{"rewardedVideo", PlacementKind::RewardedVideo}}) {
    const adnet::Placement* p = s->Find(c.id);
    ASSERT_NE(p, nullptr) << c.id;
    EXPECT_EQ(p->kind, c.kind) << c.id;
  }
  ASSERT_NE(s->Find(s->defaultPlacement), nullptr);
  EXPECT_TRUE(s->Find(s->defaultPlacement)->isFullScreen());
  EXPECT_FALSE(s->Find("rewardedVideo")->isSkippable());
  EXPECT_FALSE(s->cards.empty());
  EXPECT_FALSE(s->banners.empty());
}

TEST(NetworkSettingsTest, FaultySettingsAreRefusedNamingTheEntry) {
  // The banner has no length and there are no cards or banner pictures, so this also shows that
  // those parts may be left out.
  const json good = json::parse(R"({"defaultPlacement": "v", "placements": [
      {"id": "v", "kind": "video", "length": 5, "skipAfter": 2},
      {"id": "b", "kind": "banner"}]})");
  const auto parsed = NetworkSettings::Parse(good);
  ASSERT_TRUE(parsed) << parsed.error().message;

  struct Case {
    const char* change;  // a JSON merge patch on the good settings
    const char* error;
  };
  // A merge patch replaces an array as a whole, so a case that lists placements drops both good
  // ones but keeps the default "v". The first case therefore also loses its default placement, yet
  // must report the rewarded video: entries are checked before the default.
  const Case cases[] = {
      {R"({"placements": [{"id": "r", "kind": "rewardedVideo", "length": 5, "skipAfter": 1}]})",
       "placements[0] \"r\": a rewarded video cannot be skipped"},
      {R"({"placements": [{"id": "v", "kind": "popup"}]})", "placements[0] \"v\": 'kind' must be"},
      {R"({"placements": [{"id": "v", "kind": "video", "length": -1}]})",
       "placements[0] \"v\": 'length' must be a number of seconds"},
      {R"({"placements": [{"id": "v", "kind": "video"}, {"id": "v", "kind": "video"}]})",
       "placement \"v\" is listed twice"},
      {R"({"defaultPlacement": "b"})", "'defaultPlacement' must name a full-screen placement"},
      {R"({"placements": [{"kind": "video"}]})", "placements[0]: 'id' must be a non-empty string"},
      {R"({"cards": [{"sprite": "sprites/x.svg"}]})", "cards[0]: 'headline'"},
  };
  for (const Case& c : cases) {
    json patched = good;
    patched.merge_patch(json::parse(c.change));
    const auto refused = NetworkSettings::Parse(patched);
    ASSERT_FALSE(refused) << c.change;
    // Only a part of the message has to match, so the text around it may change.
    EXPECT_NE(refused.error().message.find(c.error), std::string::npos) << refused.error().message;
  }
  const auto missing = NetworkSettings::Load("/nonexistent/ads.json");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().message.find("/nonexistent/ads.json"), std::string::npos);
}

}  // namespace
}  // namespace vantor::testing
