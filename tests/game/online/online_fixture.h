#pragma once

#include "backend/embedded/embedded_backend_client.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "game/game_types.h"
#include "game/online/online_service.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace vantor::testing {

// Set in a child test process that runs with a private HOME and D-Bus session.
inline constexpr const char* kPrivateSessionChild = "VANTOR_ONLINE_PRIVATE_SESSION";

/// A harness running the game with its embedded backend, and direct access to
/// that backend's service for setting up other players, titles and data.
class OnlineTest : public ::testing::Test {
 protected:
  OnlineTest() {
    // Outside the prepared child no secret service may answer: tests must never
    // touch the keyring of the machine's own session.
    if (!std::getenv(kPrivateSessionChild)) setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vantor-bus", 1);
    h = std::make_unique<Harness>(Harness::Options{"", game::Hooks(), 1});
  }

  game::OnlineService& online() { return *game::OnlineService::Current(); }
  backend::BackendClient& client() { return online().client(); }
  backend::Service& service() { return dynamic_cast<backend::EmbeddedBackendClient&>(online().transport()).service(); }
  std::string title() const { return "7A3F1"; }

  /// Makes the game's title now (the embedded client would on the first login).
  void EnsureTitle() { ASSERT_TRUE(service().CreateTitle(title()).ok()); }

  /// A player of another device with a display name (none when absent) and a score.
  std::string AddPlayer(const std::string& customId, const std::optional<std::string>& displayName,
                        std::optional<std::int32_t> score) {
    backend::LoginWithCustomIdRequest login;
    login.titleId = title();
    login.customId = customId;
    login.createAccount = true;
    auto result = service().LoginWithCustomId(login);
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().Report());
    if (!result.ok()) return {};
    const std::string ticket = result.value().sessionTicket;
    if (displayName) {
      EXPECT_TRUE(service().UpdateDisplayName(ticket, {*displayName, {}, {}}).ok());
    }
    if (score) {
      EXPECT_TRUE(service().UpdateStatistics(ticket, {{{"VantorLB", *score}}, {}, {}}).ok());
    }
    return result.value().playerId;
  }

  /// Runs frames until the backend has answered everything asked so far (and what those answers asked).
  void Settle(int maxFrames = 20) {
    for (int i = 0; i < maxFrames && (i == 0 || client().HasPending()); ++i) h->Frames(1);
    h->Frames(1);
  }

  /// Places a template of content/templates in a fresh scene.
  bool Place(const std::string& templateName, const std::string& id = "placed") {
    return h->LoadText(R"({"name": "Online", "objects": [{"id": ")" + id + R"(", "template": ")" + templateName +
                       R"("}]})");
  }

  int CountLog(const std::string& text) const {
    int n = 0;
    for (const engine::LogLine& line : h->log.lines) n += line.text == text ? 1 : 0;
    return n;
  }

  std::unique_ptr<Harness> h;
};

}  // namespace vantor::testing
